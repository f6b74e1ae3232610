/*
 * Keeps one table for the whole process from sprite name to look; adding a name again replaces its
 * look.
 */
#include "platform/ui/SpriteCatalogue.h"

#include <map>

namespace platform {

namespace {

// Built on first use, so adding works even during static initialisation. The transparent
// comparison lets Find search without building a string.
std::map<std::string, SpriteLook, std::less<>>& Looks() {
    static std::map<std::string, SpriteLook, std::less<>> looks;
    return looks;
}

} // namespace

void SpriteCatalogue::Add(std::string name, SpriteLook look) {
    Looks().insert_or_assign(std::move(name), std::move(look));
}

const SpriteLook* SpriteCatalogue::Find(std::string_view name) {
    const auto it = Looks().find(name);
    return it == Looks().end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteCatalogue::Names() {
    std::vector<std::string> names;
    for (const auto& entry : Looks())
        names.push_back(entry.first);
    return names;
}

} // namespace platform
