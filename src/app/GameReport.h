#pragma once
// A report of the running game, as scenarios print it: the store, the services' events, log lines, haptics,
// sounds, the chain, the hand, the level, the screens, the texts on screen and the camera.

#include <nlohmann/json.hpp>

#include <string>

using ReportJson = nlohmann::ordered_json;

ReportJson BuildReport(const std::string& label);
