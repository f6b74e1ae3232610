/*
 * Turns a recorded run into JSON and back, and plays it again in a fresh session. StartRecording
 * captures the starting state, so it has to come before the run changes the stored keys or the
 * LevelStarted flag. SaveReplay and LoadReplay wrap the two conversions with file access, and
 * PlayBack feeds the inputs to a session by frame number. It relies on the inputs being in frame
 * order, which ReplayFromJson enforces for loaded runs.
 */
#include "app/Replay.h"

#include "data/GameConstants.h"
#include "platform/Resources.h"
#include "platform/SqliteStore.h"

#include <fmt/format.h>

#include <fstream>

using namespace platform;

namespace {

constexpr int kVersion = 1;

Json StoreJson(const KeyValueStore& store) {
    Json values = Json::object();
    store.ForEach([&values](const KeyValueStore::Entry& entry) {
        switch (entry.type) {
        case StoredType::Int:
            values[entry.key] = entry.intValue;
            break;
        case StoredType::Float:
            // Written as a double so that JSON keeps it a number with a fraction: 2 becomes 2.0
            // and is not read back as an integer.
            values[entry.key] = static_cast<double>(entry.floatValue);
            break;
        case StoredType::Text:
            values[entry.key] = entry.textValue;
            break;
        }
    });
    return values;
}

// Leaves out fields that hold nothing; EventFrom fills the same defaults in again, so the two must
// change together.
Json EventJson(const InputEvent& event) {
    Json json = {{"frame", event.frame}, {"kind", event.kind}};
    if (event.kind == "steer") json["x"] = event.x;
    if (!event.name.empty()) json["name"] = event.name;
    if (!event.target.empty()) json["target"] = event.target;
    if (!event.args.empty()) json["args"] = event.args;
    return json;
}

InputEvent EventFrom(const Json& json, const std::string& where) {
    if (!json.is_object()) throw ReplayError(where + ": an input must be an object");
    try {
        InputEvent event;
        event.frame = json.at("frame").get<long long>();
        event.kind = json.at("kind").get<std::string>();
        event.x = json.value("x", 0.0f);
        event.name = json.value("name", std::string());
        event.target = json.value("target", std::string());
        event.args = json.value("args", Json::array());
        return event;
    } catch (const Json::exception& e) {
        // A missing field or one of the wrong type ends up here and is reported with the input's
        // place.
        throw ReplayError(fmt::format("{}: {}", where, e.what()));
    }
}

} // namespace

Json ReplayToJson(const RecordedRun& run) {
    Json inputs = Json::array();
    for (const InputEvent& event : run.inputs)
        inputs.push_back(EventJson(event));
    return {{"version", kVersion}, {"seed", run.seed},         {"levelStarted", run.levelStarted},
            {"store", run.store},  {"endFrame", run.endFrame}, {"inputs", std::move(inputs)}};
}

RecordedRun ReplayFromJson(const Json& json, const std::string& source) {
    if (!json.is_object()) throw ReplayError(source + ": a replay must be a JSON object");
    // A missing version counts as 0 and is refused like a wrong one.
    if (json.value("version", 0) != kVersion)
        throw ReplayError(fmt::format("{}: not a version {} replay", source, kVersion));
    RecordedRun run;
    try {
        run.seed = json.at("seed").get<std::uint32_t>();
        run.levelStarted = json.value("levelStarted", false);
        run.store = json.value("store", Json::object());
        run.endFrame = json.at("endFrame").get<long long>();
    } catch (const Json::exception& e) {
        throw ReplayError(fmt::format("{}: {}", source, e.what()));
    }
    if (!run.store.is_object()) throw ReplayError(source + ": \"store\" must be an object");
    const Json inputs = json.value("inputs", Json::array());
    if (!inputs.is_array()) throw ReplayError(source + ": \"inputs\" must be an array");
    long long last = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        InputEvent event = EventFrom(inputs[i], fmt::format("{} input {}", source, i));
        // Equal frames are allowed, since several inputs can fall in one frame. With endFrame 8,
        // frames 5, 5, 8 pass, while 5, 4 or a 9 is refused; `last` starts at 0, so a negative
        // frame is refused too.
        if (event.frame < last || event.frame > run.endFrame)
            throw ReplayError(fmt::format("{} input {}: frame {} is out of order", source, i, event.frame));
        last = event.frame;
        run.inputs.push_back(std::move(event));
    }
    return run;
}

void SaveReplay(const RecordedRun& run, const std::filesystem::path& file) {
    std::ofstream out(file);
    out << ReplayToJson(run).dump() << '\n';
    // A file that could not be opened leaves the stream failed, so this check covers that as well.
    if (!out) throw ReplayError(file.string() + ": cannot be written");
}

RecordedRun LoadReplay(const std::filesystem::path& file) {
    const auto text = ReadTextFile(file);
    if (!text) throw ReplayError(file.string() + ": cannot be read");
    try {
        return ReplayFromJson(Json::parse(*text), file.string());
    } catch (const Json::parse_error& e) {
        throw ReplayError(fmt::format("{}: not valid JSON ({})", file.string(), e.what()));
    }
}

RecordedRun StartRecording(const LaunchSettings& settings) {
    RecordedRun run;
    run.seed = settings.seed;
    run.levelStarted = GameConstants::LevelStarted;
    run.store = settings.storeSeed;
    if (settings.diskStore) {
        const std::filesystem::path dir = settings.dataDir.empty() ? Runtime::DefaultDataDir() : settings.dataDir;
        if (std::filesystem::exists(dir / GameSession::kStoreFileName)) {
            const SqliteStore store(dir / GameSession::kStoreFileName);
            // Keys from the file replace seed keys of the same name. Without a file the seed keys
            // stand alone.
            run.store.update(StoreJson(store));
        }
    }
    return run;
}

ReportJson PlayBack(const RecordedRun& run, LaunchSettings settings) {
    settings.seed = run.seed;
    settings.storeSeed = run.store;
    settings.diskStore = false; // a replay never touches the player's save
    // Set before the session is built, so its start already sees the recorded value. The flag
    // outlives the session and is not put back.
    GameConstants::LevelStarted = run.levelStarted;
    GameSession session(settings);
    Runtime& runtime = session.runtime();
    std::size_t next = 0;
    for (;;) {
        // Inputs go in before their frame runs. The end is tested after them, so an input at
        // endFrame itself still counts, though no further frame follows it.
        while (next < run.inputs.size() && run.inputs[next].frame <= runtime.clock().frame)
            InputLog::Apply(run.inputs[next++]);
        if (runtime.clock().frame >= run.endFrame) break;
        runtime.Frame();
    }
    return BuildReport("end");
}
