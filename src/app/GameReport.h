#pragma once
// A report of the running game, as scenarios print it: the store, the services' events, log lines, haptics,
// sounds, the chain, the hand, the level, the screens, the texts on screen, the camera, then the win screen,
// the fail panel, the finish, the power-ups, the process-wide flags, every label and button on screen, the ad
// network, the remote settings and the app. Every section is there in every report, null where its object is
// not (docs/scenarios.md describes each field).

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

using ReportJson = nlohmann::ordered_json;

// Where the previous report of a run ended, for the sections that show what happened since.
struct ReportCursor {
    std::size_t adJournal = 0;
};

// The app as the scenario steps left it.
struct AppState {
    bool inBackground = false;
    bool quit = false;
};

// Moves `cursor` past what this report shows.
ReportJson BuildReport(const std::string& label, ReportCursor& cursor, const AppState& app = {});
// A report that shows the ad journal from the start.
ReportJson BuildReport(const std::string& label);
// A report as text. Stored texts are the player's bytes: invalid UTF-8 shows as U+FFFD instead of failing.
std::string ReportText(const ReportJson& report, int indent = -1);
