#pragma once
// The desktop front end: a resizable portrait window with an OpenGL 3.3 core context, the game's frame loop on
// the wall clock, mouse, touch and keys as input, the sound card, screenshots and frame statistics. Without a
// display SDL's offscreen driver draws through EGL, so screenshots work on a headless machine.

#include "app/GameSession.h"

#include <filesystem>
#include <functional>
#include <vector>

struct DesktopOptions {
    LaunchSettings launch;            // its frontEnd hook, if any, runs after the window's
    std::filesystem::path screenshot; // none when empty
    std::vector<double> screenshotAt; // game seconds; with none, the last frame drawn is the shot
    bool frameStats = false;          // print mean and 95th-percentile simulation and render times at the end
    bool offscreen = false;           // draw off screen even when there is a display
    int samples = 0;                  // multisampling per pixel (1: none; 0: render::ChooseSamples decides)
    double renderScale = 1.0;         // share of each axis the 3D scene is drawn at; kAdaptiveRenderScale: by speed
    // Set when a scenario drives the frames instead of the player: runs it with the launch it is handed (which
    // carries the window's hook) and returns its exit code. The window then draws every frame the scenario runs.
    std::function<int(const LaunchSettings&)> runScenario;
};

// The window, the GL context or the renderer could not be made, or a screenshot was not written.
constexpr int kExitDesktopFailed = 3;

// Plays until the window closes or the game quits (or, with screenshot times and no scenario, until the last
// shot is taken). Returns 0, the scenario's exit code, or kExitDesktopFailed.
int RunDesktop(const DesktopOptions& options);
