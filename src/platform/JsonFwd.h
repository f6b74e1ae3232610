#pragma once
// The JSON type by name only, for headers: a source that reads or builds JSON includes <nlohmann/json.hpp>.

#include <nlohmann/json_fwd.hpp>

namespace platform {

using Json = nlohmann::json;

} // namespace platform
