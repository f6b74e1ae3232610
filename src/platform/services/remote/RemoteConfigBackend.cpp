/*
 * Reads a configuration file afresh for each fetch and parses it, turning an unreadable file or
 * malformed JSON into a failed document whose error names the origin, so `deliver` gets an answer
 * either way.
 */
#include "platform/services/remote/RemoteConfigBackend.h"

#include "platform/JsonLimits.h"

#include <fstream>
#include <sstream>

namespace platform {

FetchedDocument ParseConfigDocument(const std::string& text, const std::string& origin) {
    try {
        return {true, ParseJson(text), {}};
    } catch (const std::exception& e) {
        return {false, {}, origin + " is not valid JSON: " + e.what()};
    }
}

void FileConfigBackend::Fetch(Deliver deliver) {
    std::ifstream file(path_, std::ios::binary);
    if (!file) return deliver({false, {}, "cannot read " + path_.string()});
    std::ostringstream text;
    text << file.rdbuf();
    deliver(ParseConfigDocument(text.str(), path_.string()));
}

} // namespace platform
