#pragma once
// A simple player: steers the hand towards the nearest loose donut ahead and away from obstacles, starts each
// run as a player would, and plays levels one after another, telling what happened in each.

#include "platform/Math.h"
#include "platform/physics/Bounds.h"

#include <functional>
#include <string>
#include <vector>

class GameSession;

class Autopilot {
public:
    float lookAhead = 60.0f;         // donuts further ahead are not chased yet
    float obstacleLookAhead = 18.0f; // obstacles closer than this are steered around
    float clearance = 1.3f;          // half the hand's width plus a margin
    float steerSpeed = 14.0f;
    float runSpeed = 20.0f; // the hand's usual forward speed        // units per second the finger moves sideways

    // The x the hand should move towards, within [-xLimit, xLimit].
    float ChooseX(const platform::Vec3& head, const std::vector<platform::Vec3>& looseDonuts,
                  const std::vector<platform::Bounds>& obstacles, float xLimit) const;
    // Reads the scene and moves the finger one frame's worth towards ChooseX. False when the hand cannot be
    // dragged now.
    bool Steer(float deltaTime) const;
};

struct LevelOutcome {
    int level = 0;
    std::string result; // "won", "failed", "timeout"
    std::string note;   // why a timeout happened
    int pieces = 0;
    int cash = 0;
    int coins = 0;
};

// "level 3: won, pieces 12, cash 48, coins 248"
std::string DescribeOutcome(const LevelOutcome& outcome);

struct AutoplaySettings {
    int levels = 1;
    double runTimeout = 150.0;   // game seconds from the start of a run to the finish
    double screenTimeout = 30.0; // game seconds for the menu or the win screen to show
};

// Plays the levels in `session` (launched from the boot scene), calling `onLevel` after each one.
void RunAutoplay(GameSession& session, const AutoplaySettings& settings,
                 const std::function<void(const LevelOutcome&)>& onLevel);
