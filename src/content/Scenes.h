#pragma once
// The game's four scenes in build order: 0 start, 1 splash, 2 game, 3 restart.

#include "content/LevelLayout.h"

#include <optional>
#include <vector>

namespace platform {
class Runtime;
}

struct ContentOptions {
    // Replacements for the layouts under assets/levels ("level*.json", "bonus*.json").
    std::optional<std::vector<LevelLayout>> levels;
    std::optional<std::vector<LevelLayout>> bonusLevels;
    // A game scene started directly (without the splash) makes the persistent boot objects itself.
    bool bootObjectsInGame = true;
    // The fps label on screen, for measuring.
    bool showFrameRate = false;
};

inline constexpr int kStartScene = 0;
inline constexpr int kSplashScene = 1;
inline constexpr int kGameScene = 2;
inline constexpr int kRestartScene = 3;

// Registers the operations buttons and scenarios call, then adds the four scenes.
void InstallScenes(platform::Runtime& runtime, const ContentOptions& options);

void BuildStartScene();
void BuildSplashScene();
void BuildGameScene(const ContentOptions& options);
void BuildRestartScene();

// The built-in layouts: assets/levels/level*.json and bonus*.json.
std::vector<LevelLayout> BuiltInLevels();
std::vector<LevelLayout> BuiltInBonusLevels();
