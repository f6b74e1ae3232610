#pragma once
// A long week of play in a few minutes: the autopilot plays level after level while the world around it
// misbehaves — ads that fill, fail, or are closed before their reward, presses on whatever the screens offer,
// the back key, trips to the background — and what went wrong is counted.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class GameSession;

struct SoakSummary {
    int levels = 0, won = 0, failed = 0, timeouts = 0;
    int presses = 0, backPresses = 0, backgroundTrips = 0, adsDecided = 0, unsettled = 0;
    std::size_t errorLines = 0;
};

// Plays `levels` levels; `say` gets one line of progress for the first level, every hundredth and the last
// (with the resident memory), and each distinct error line the first time it is logged.
SoakSummary RunSoak(GameSession& session, int levels, std::uint32_t seed,
                    const std::function<void(const std::string&)>& say);

// The process's resident memory in megabytes, from /proc (0 where it cannot be read).
double ResidentMegabytes();
