#pragma once
// The loading screens' content: a titled canvas with the bar and its percentage text, driven by the splash's
// SmoothLoader or the restart scene's SmoothRestart; and the start scene's loader that goes straight on to
// the splash.

#include "platform/Component.h"

class SmoothLoader;

enum class LoadingScreenKind { Splash, Restart };

// Builds the canvas "LoadingCanvas" (children: 0 title, 1 bar slider, 2 percentage text, then the donut
// pictures) over the game's sky, and its loader.
SmoothLoader& BuildLoadingScreen(const char* title, LoadingScreenKind kind);

class StartLoader : public platform::Component {
public:
    int sceneIndex = 1;
    void Start() override { StartGame(); }
    void StartGame();
};
