/*
 * Loads the level records from a resource into a GameConstants instance and remembers that it did
 * so. LoadData returns at once when isFirstTime is false; the static reset sets that flag again
 * and drops the cached path.
 */
#include "data/SaveDataProgress.h"

#include "data/GameConstants.h"
#include "platform/JsonLimits.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"
#include "platform/StaticReset.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace {

std::optional<std::string> builtDataPath;

const platform::StaticReset resetSaveDataProgress([] {
    SaveDataProgress::isFirstTime = true;
    builtDataPath.reset();
});

} // namespace

const std::string& SaveDataProgress::dataPath() {
    if (!builtDataPath) builtDataPath = (platform::Runtime::Current().DataDir() / "data.json").string();
    return *builtDataPath;
}

void SaveDataProgress::LoadData() {
    if (!isFirstTime) return;
    platform::Log::Info("Data Loaded." + dataPath());
    // A missing or malformed file leaves everything as it was, so a later call tries again.
    auto text = platform::Resources::LoadText("LevelJson/data");
    if (!text) return;
    auto constants = std::make_unique<GameConstants>();
    try {
        // at() throws when "level" is absent, so such a file also ends in the warning.
        platform::ParseJson(*text).at("level").get_to(constants->level);
    } catch (const std::exception& e) {
        // The track builder then has no records; this line says why.
        platform::Log::Warning("The level file LevelJson/data could not be read: {}", e.what());
        return;
    }
    // Installed only after the records were read in full, so a bad file never replaces the
    // instance in use with a half-filled one.
    GameConstants::SetInstance(std::move(constants));
    platform::Log::Info("File Loaded.");
    isFirstTime = false;
}

void SaveDataProgress::SaveData() {
    platform::Log::Info("Data Saved.");
}
void SaveDataProgress::ResetData() {
    platform::Log::Info("Data Saved.");
}
