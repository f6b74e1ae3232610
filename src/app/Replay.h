#pragma once
// Replays: a run written down as what it started from (seed, stored keys, whether a run had started in the process)
// and every input given to the game, frame by frame (the finger, the clicks, the ads watched), so it plays back to
// the same end on any machine. `frimblo --headless --autoplay N --record FILE` writes one; `--replay FILE` plays
// it back and prints the final report.

#include "app/Autoplay.h"
#include "app/GameReport.h"
#include "app/GameSession.h"

#include <filesystem>
#include <string>

struct RecordedRun {
    std::uint32_t seed = 1;
    platform::Json store = platform::Json::object(); // the stored keys the run started with
    bool levelStarted = false;                       // a run had already started in the process
    long long endFrame = 0;
    std::vector<InputEvent> inputs;
};

class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

platform::Json ReplayToJson(const RecordedRun& run);
RecordedRun ReplayFromJson(const platform::Json& json, const std::string& source); // throws ReplayError
void SaveReplay(const RecordedRun& run, const std::filesystem::path& file);        // throws ReplayError
RecordedRun LoadReplay(const std::filesystem::path& file);                         // throws ReplayError

// What a recording starts from: the stored keys of `settings`' store (its file, or its seed keys in memory).
RecordedRun StartRecording(const LaunchSettings& settings);

// Plays `run` back in a new session launched with `settings` (its seed and store replaced by the run's) and
// returns the final report.
ReportJson PlayBack(const RecordedRun& run, LaunchSettings settings);
