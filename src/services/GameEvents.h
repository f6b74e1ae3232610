#pragma once
// The game's analytics events. The first service hears events only while the services are loaded; the second
// always does.

#include <optional>
#include <string>
#include <string_view>

namespace GameEvents {

// The first analytics service: an event with one integer or text parameter; dropped unless the services are
// loaded.
void Send(std::string_view name, std::string_view parameter, long long value);
void Send(std::string_view name, std::string_view parameter, std::string_view value);

// The second analytics service.
void Design(std::string_view text, std::optional<double> value = std::nullopt);
void ProgressionStart(std::string_view level);
void ProgressionComplete(std::string_view level, std::string_view score);
void ProgressionFail(std::string_view level);

} // namespace GameEvents
