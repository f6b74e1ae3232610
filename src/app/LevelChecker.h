#pragma once
// The level checker (`frimblo --headless --check-levels`): looks at every level layout for items off the track and
// items on top of each other (the loader has already refused gate settings out of range), then plays each level with
// the good and the beginner autopilot under several seeds and prints a table per level. A level fails the check when
// its layout is bad, when the good setting does not win it under every seed, when its duration (the good setting's,
// from the run's start to the win screen) is outside 25-90 s, when a regular level has nothing that can fail it, or
// when the good setting's hand is thrown back again and again at one spot.

#include "content/LevelLayout.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct LevelCheckSettings {
    int seeds = 3;
    double minSeconds = 25.0;
    double maxSeconds = 90.0;
    int maxJolts = 5; // knock-backs of the hand within a few units of track: pulled back into the same trap
};

// What is wrong with a layout as placed, each with the item it concerns; empty when nothing is.
std::vector<std::string> LayoutProblems(const LevelLayout& layout, bool regular);

// Checks `regular` and `bonus` layouts, printing the tables to `out` and the problems to `errors`; the number of
// levels that failed the check.
int CheckLevels(const std::vector<LevelLayout>& regular, const std::vector<LevelLayout>& bonus,
                const LevelCheckSettings& settings, std::ostream& out, std::ostream& errors);
