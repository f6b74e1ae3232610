#pragma once
// A report of the running game, as scenarios print it: the store, the services' events, log lines, haptics,
// sounds, the chain, the hand, the level, the screens, the texts on screen and the camera.

#include <nlohmann/json.hpp>

#include <string>

using ReportJson = nlohmann::ordered_json;

ReportJson BuildReport(const std::string& label);
// A report as text. Stored texts are the player's bytes: invalid UTF-8 shows as U+FFFD instead of failing.
std::string ReportText(const ReportJson& report, int indent = -1);
