/*
 * Compares the write times of a folder's .json files with those of the previous look and loads the
 * game scene again when they differ. EndFrame spaces the looks by the runtime's clock and Poll
 * does the look. stamps_ carries one look to the next.
 */
#include "app/LevelWatch.h"

#include "content/LevelLayout.h"
#include "content/Scenes.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

using namespace platform;

namespace {

constexpr double kLookEvery = 0.5; // seconds

} // namespace

// folder_ is declared before stamps_, so Read() finds it set.
LevelWatch::LevelWatch(Runtime& runtime, std::filesystem::path folder)
    : runtime_(runtime), folder_(std::move(folder)), stamps_(Read()) {}

LevelWatch::Stamps LevelWatch::Read() const {
    Stamps stamps;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
        if (entry.path().extension() == ".json") stamps[entry.path()] = entry.last_write_time(error);
    return stamps;
}

void LevelWatch::EndFrame() {
    if (runtime_.clock().time < nextLook_) return;
    nextLook_ = runtime_.clock().time + kLookEvery;
    Poll();
}

bool LevelWatch::Poll() {
    const Stamps now = Read();
    bool changed = false, good = true;
    for (const auto& [file, stamp] : now) {
        const auto before = stamps_.find(file);
        if (before != stamps_.end() && before->second == stamp) continue;
        changed = true;
        try {
            LoadLevelLayout(file);
            Log::Info("Level layout changed: {}", file.filename().string());
        } catch (const LayoutError& e) {
            Log::Error("Level layout not reloaded, the old one stays: {}", e.what());
            good = false;
        }
    }
    // A deleted file has no entry in `now`; the count gives it away.
    changed = changed || now.size() != stamps_.size();
    // Kept even after a failed read, so a broken file is reported once per save.
    stamps_ = now;
    if (!changed || !good) return false;
    runtime_.scenes().LoadScene(kGameScene);
    return true;
}
