/*
 * Builds one JSON report of the running game by calling one section builder after another. The
 * builders here copy live state found through GameWatch, the runtime's systems and static fields;
 * where an object is missing they return nulls, zeros or an empty container rather than failing.
 * Floats and times pass through ReportNumber and ReportSeconds, which keep the printed numbers
 * short. The one thing carried from report to report is the ReportCursor, which holds the ad
 * journal's position.
 */
#include "app/GameReport.h"

#include "app/GameReportSections.h"
#include "app/GameWatch.h"
#include "data/GameConstants.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingOutput.h"
#include "platform/graphics/Camera.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/PlayerMovement.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>
#include <string>
#include <utility>

using namespace platform;

namespace {

double Number(float value) {
    return ReportNumber(value);
}

double Seconds(double time) {
    return ReportSeconds(time);
}

ReportJson Vector(const Vec3& v) {
    return ReportJson::array({Number(v.x), Number(v.y), Number(v.z)});
}
ReportJson Vector(const Vec4& v) {
    return ReportJson::array({Number(v.x), Number(v.y), Number(v.z), Number(v.w)});
}

ReportJson StoreSection() {
    ReportJson store = ReportJson::object();
    // Keys come unique and sorted: appending skips the ordered object's linear search for each key.
    auto& rows = store.get_ref<ReportJson::object_t&>();
    KeyStore().ForEach([&](const KeyValueStore::Entry& entry) {
        // Stays null for an entry of a type other than the three below; the type name is still
        // written.
        ReportJson value;
        if (entry.type == StoredType::Int) value = entry.intValue;
        if (entry.type == StoredType::Float) value = Number(entry.floatValue);
        if (entry.type == StoredType::Text) value = entry.textValue;
        rows.emplace_back(entry.key, ReportJson{{"type", StoredTypeName(entry.type)}, {"value", std::move(value)}});
    });
    return store;
}

// Events of one service, optionally of some kinds only.
ReportJson Events(const std::string& service, std::initializer_list<const char*> kinds) {
    // Events keep the recorder's order. Without the analytics system the list is empty, which
    // looks the same as a run without events.
    ReportJson events = ReportJson::array();
    AnalyticsSystem* analytics = Runtime::Current().FindSystem<AnalyticsSystem>();
    if (!analytics) return events;
    for (const AnalyticsEvent& event : analytics->recorder().Events()) {
        if (event.service != service) continue;
        // An empty list of kinds wants everything; otherwise one match among the kinds is enough.
        bool wanted = kinds.size() == 0;
        for (const char* kind : kinds)
            wanted = wanted || event.kind == kind;
        if (wanted) events.push_back(ToJson(event));
    }
    return events;
}

ReportJson LogSection() {
    ReportJson lines = ReportJson::array();
    // The braces around two name and value pairs make one object per line, not a nested array,
    // since each inner pair starts with a string.
    for (const LogLine& line : Log::Captured())
        lines.push_back({{"level", std::string(LogLevelName(line.level))}, {"text", line.text}});
    return lines;
}

ReportJson HapticsSection() {
    ReportJson pulses = ReportJson::array();
    for (const HapticPulse& pulse : Haptics::Delivered())
        pulses.push_back({{"kind", std::string(HapticKindName(pulse.kind))}, {"time", Seconds(pulse.time)}});
    return pulses;
}

ReportJson SoundsSection() {
    ReportJson sounds = ReportJson::array();
    // Both the audio system and a recording output in it must exist. Without either the list is
    // empty, the same as when no clip has started.
    const AudioSystem* audio = AudioSystem::Find();
    const RecordingOutput* recording = audio ? audio->Recording() : nullptr;
    if (!recording) return sounds;
    for (const ClipStart& start : recording->Started())
        sounds.push_back({{"clip", start.clip}, {"source", start.source}, {"time", Seconds(start.time)}});
    return sounds;
}

// `prices` and `positions` are parallel: entry i of both belongs to body part i, so a part whose
// object is gone adds null to each instead of being skipped. With three parts and the second gone,
// both lists have three entries and null at index 1.
ReportJson ChainSection() {
    // The cash is a static field, so it is reported even without a chain; zeros and empty lists
    // stand for the rest then.
    ReportJson chain = {{"pieces", 0},
                        {"cash", SnakeController::m_cash},
                        {"prices", ReportJson::array()},
                        {"positions", ReportJson::array()},
                        {"dropped", 0}};
    const SnakeController* controller = GameWatch::Chain();
    if (!controller) return chain;
    chain["pieces"] = controller->BodyParts.size();
    for (const ObjectRef& part : controller->BodyParts) {
        GameObject* piece = part.Get();
        const SnakeBody* body = piece ? piece->GetComponent<SnakeBody>() : nullptr;
        // A piece without a SnakeBody has a null price but keeps its position.
        chain["prices"].push_back(body ? ReportJson(body->m_price) : ReportJson());
        chain["positions"].push_back(piece ? Vector(piece->transform().Position()) : ReportJson());
    }
    chain["dropped"] = controller->DroppedParts.size();
    return chain;
}

ReportJson HeadSection() {
    // `moving` is a static flag and is reported even without a hand; position and speed stay null
    // then.
    ReportJson head = {{"position", nullptr}, {"speed", nullptr}, {"moving", GameConstants::IsPlayerMoving}};
    if (PlayerMovement* hand = GameWatch::Hand()) {
        head["position"] = Vector(hand->transform().Position());
        head["speed"] = Number(hand->playerSpeed);
    }
    return head;
}

ReportJson LevelSection() {
    // All four stay null without a manager. The background also needs the manager's camera, so it
    // can be null while the others are filled.
    ReportJson level = {{"current", nullptr}, {"active", nullptr}, {"bonus", nullptr}, {"background", nullptr}};
    const GameManager* manager = GameWatch::Manager();
    if (!manager) return level;
    level["current"] = manager->m_currentLevel;
    level["active"] = manager->m_levelActive;
    level["bonus"] = manager->isBonusLevel;
    if (const Camera* camera = manager->mainCam.Get()) level["background"] = Vector(camera->backgroundColor);
    return level;
}

ReportJson ScreensSection() {
    ReportJson screens = ReportJson::object();
    const GameManager* manager = GameWatch::Manager();
    if (!manager) return screens;
    // A screen has three possible values: true or false for an object that exists, by whether it
    // is active, and null for a field with no object behind it.
    for (const auto& [name, object] : manager->ScreenFields()) {
        const GameObject* screen = object.Get();
        screens[std::string(name)] = screen ? ReportJson(screen->ActiveInHierarchy()) : ReportJson();
    }
    return screens;
}

// Null means there is no Text component; an empty string means there is one that holds no text.
ReportJson TextOf(const Text* text) {
    return text ? ReportJson(text->text) : ReportJson();
}

ReportJson TextsSection() {
    // The level and coin texts are found through the manager and the cash text through the chain,
    // so either side can be null alone. The coin text sits on child 1 of ui_coin, hence the check
    // for at least two children before GetChild(1).
    ReportJson texts = {{"level", nullptr}, {"coins", nullptr}, {"cash", nullptr}};
    if (const GameManager* manager = GameWatch::Manager()) {
        texts["level"] = TextOf(manager->levelText.Get());
        if (const GameObject* coin = manager->ui_coin.Get(); coin && coin->transform().ChildCount() > 1)
            texts["coins"] = TextOf(coin->transform().GetChild(1).gameObject().GetComponent<Text>());
    }
    if (const SnakeController* chain = GameWatch::Chain()) texts["cash"] = TextOf(chain->m_cashText.Get());
    return texts;
}

ReportJson CameraSection() {
    ReportJson camera = {{"position", nullptr}, {"rotation", nullptr}};
    if (const Camera* main = Camera::Main()) {
        camera["position"] = Vector(main->transform().Position());
        camera["rotation"] = Vector(main->transform().EulerAngles());
    }
    return camera;
}

// One section that throws (a scene in an unexpected shape) is reported as an error and the rest goes on.
template <class Build> ReportJson Section(const char* name, Build&& build) {
    // The error object replaces the whole section, so an expectation on a path such as
    // chain.pieces then finds nothing there and fails. Exceptions not derived from std::exception
    // pass through.
    try {
        return build();
    } catch (const std::exception& e) {
        return {{"error", fmt::format("the {} section could not be read: {}", name, e.what())}};
    }
}

} // namespace

// A float as its shortest text reads back, so 0.1f reports as 0.1 and not 0.10000000149.
double ReportNumber(float value) {
    // JSON has no number for NaN or infinity, so both become 0. A reported 0 can therefore stand
    // for a value that was not finite.
    if (!std::isfinite(value)) return 0.0;
    return std::stod(fmt::format("{}", value));
}

// Rounds to a tenth of a millisecond: 1.23456 is scaled to 12345.6, rounded to 12346 and reported
// as 1.2346.
double ReportSeconds(double time) {
    return std::round(time * 10000.0) / 10000.0;
}

// Keys print in the order they are assigned here, because ReportJson keeps insertion order. The
// label comes from the caller and is what FindReport later searches for.
ReportJson BuildReport(const std::string& label, ReportCursor& cursor, const AppState& app) {
    ReportJson report;
    report["label"] = label;
    report["time"] = Seconds(Time::NowPrecise());
    report["store"] = Section("store", StoreSection);
    // This service is reported with all its kinds. The next three entries pick from the gameplay
    // service by kind, so a gameplay event of a further kind shows in none of them.
    report["analytics"] = Section("analytics", [] { return Events("analytics", {}); });
    report["design"] = Section("design", [] { return Events("gameplay", {AnalyticsKind::Design}); });
    report["progression"] = Section("progression", [] { return Events("gameplay", {AnalyticsKind::Progression}); });
    report["adEvents"] = Section("adEvents", [] {
        return Events("gameplay", {AnalyticsKind::Ad, AnalyticsKind::AdRevenue});
    });
    report["log"] = Section("log", LogSection);
    report["haptics"] = Section("haptics", HapticsSection);
    report["sounds"] = Section("sounds", SoundsSection);
    report["chain"] = Section("chain", ChainSection);
    report["head"] = Section("head", HeadSection);
    report["level"] = Section("level", LevelSection);
    report["screens"] = Section("screens", ScreensSection);
    report["texts"] = Section("texts", TextsSection);
    report["camera"] = Section("camera", CameraSection);
    report["win"] = Section("win", WinSection);
    report["fail"] = Section("fail", FailSection);
    report["finish"] = Section("finish", FinishSection);
    report["powerups"] = Section("powerups", PowerupsSection);
    report["flags"] = Section("flags", FlagsSection);
    report["labels"] = Section("labels", LabelsSection);
    // The cursor is captured by reference, so an advance made while this section is built reaches
    // the caller and the next report starts there. One cursor must therefore be kept for all the
    // reports of a run.
    report["ads"] = Section("ads", [&cursor] { return AdsSection(cursor.adJournal); });
    report["remote"] = Section("remote", RemoteSection);
    report["app"] = Section("app", [&app] { return AppSection(app); });
    return report;
}

// The cursor starts at 0 and is dropped afterwards, so this call leaves a cursor kept elsewhere
// where it was. The app state is the default: not in the background and not quit.
ReportJson BuildReport(const std::string& label) {
    ReportCursor cursor;
    return BuildReport(label, cursor);
}

// An indent of -1 gives a single line. The `false` leaves non-ASCII characters as UTF-8 instead of
// escaping them. Matches also compares values by this text, so both sides have to go through it.
std::string ReportText(const ReportJson& report, int indent) {
    return report.dump(indent, ' ', false, ReportJson::error_handler_t::replace);
}
