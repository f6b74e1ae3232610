#include "platform/services/remote/RemoteConfigBackend.h"

#include <fstream>
#include <sstream>

namespace platform {

FetchedDocument ParseConfigDocument(const std::string& text, const std::string& origin) {
    nlohmann::json values = nlohmann::json::parse(text, nullptr, false);
    if (values.is_discarded()) return {false, {}, origin + " is not valid JSON"};
    return {true, std::move(values), {}};
}

void FileConfigBackend::Fetch(Deliver deliver) {
    std::ifstream file(path_, std::ios::binary);
    if (!file) return deliver({false, {}, "cannot read " + path_.string()});
    std::ostringstream text;
    text << file.rdbuf();
    deliver(ParseConfigDocument(text.str(), path_.string()));
}

} // namespace platform
