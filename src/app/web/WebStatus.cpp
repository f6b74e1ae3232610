/*
 * Turns the state of the running game into JSON text and hands it to the page's JavaScript. Update
 * asks StateName for a one-word state and, when a publication is due, Describe gathers the
 * counters and what the game objects show at that moment, with Buttons adding the places to tap.
 * The last state and a frame count are kept between calls, which is how a change is noticed.
 * Stopped bypasses both and publishes a much shorter object.
 */
#include "app/web/WebStatus.h"

#include "app/GameWatch.h"
#include "data/StoredKeys.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "run/GameManager.h"
#include "run/PlayerMovement.h"
#include "run/SnakeController.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Counted in calls of Update and not in time, so the rate follows the frame rate: 60 frames a
// second give 6 publications, 30 give 3.
constexpr int kPublishEveryFrames = 10;

// clang-format off
EM_JS(void, PublishStatus, (const char* json), {
    window.frimbloStatus = JSON.parse(UTF8ToString(json));
});
// "running" once the browser lets the sound play, "suspended" before the first touch, "none" without sound.
EM_JS(char*, AudioState, (), {
    const audio = typeof AL !== "undefined" && AL.currentCtx ? AL.currentCtx.audioCtx : null;
    const state = audio ? audio.state : "none";
    const size = lengthBytesUTF8(state) + 1;
    const copy = _malloc(size);
    stringToUTF8(state, copy, size);
    return copy;
});
EM_JS(void, ShowStopped, (const char* message), {
    const note = document.getElementById("stopped");
    if (note) { note.textContent = UTF8ToString(message); note.hidden = false; }
});
// clang-format on

// The buttons a tap would press now: label and centre in canvas pixels from the top left, so that a test can tap
// them wherever the layout puts them.
nlohmann::json Buttons() {
    // Made as an array from the start, so that no buttons come out as [] and not as null.
    nlohmann::json buttons = nlohmann::json::array();
    platform::UiSystem* ui = platform::UiSystem::Find();
    if (!ui || !platform::World::current) return buttons;
    for (platform::Button* button : platform::World::current->FindObjectsOfType<platform::Button>()) {
        if (!button->CanClick()) continue;
        auto* rect = button->gameObject().GetComponent<platform::RectTransform>();
        const std::optional<platform::Rect> onScreen = rect ? ui->ScreenRect(*rect) : std::nullopt;
        if (!onScreen) continue;
        const auto* label = button->gameObject().GetComponentInChildren<platform::Text>();
        const platform::Vec2 centre = onScreen->Center();
        // The rectangle counts y from the bottom, so y is turned over: on a screen 800 high a
        // centre at 200 is published as 600. A button without a text goes by its object's name.
        buttons.push_back({{"label", label ? label->text : button->gameObject().Name()},
                           {"x", std::round(centre.x)},
                           {"y", std::round(static_cast<float>(platform::Screen::Height()) - centre.y)}});
    }
    return buttons;
}

// The first match wins, so the order ranks the states: were a level both won and still running, it
// would be told as won.
std::string StateName() {
    if (GameWatch::IsWinScreen()) return "won";
    if (GameWatch::IsFailed()) return "failed";
    if (GameWatch::IsRunning()) return "running";
    if (GameWatch::IsMenu()) return "menu";
    return "loading";
}

// Keys whose source may be missing start as null, or 0 for the pieces, and are filled in below
// only when the object exists, so the set of keys stays the same.
nlohmann::json Describe(const std::string& state, const WebCounters& counters) {
    nlohmann::json status = {{"state", state},
                             {"frames", counters.frames},
                             {"fps", std::round(counters.framesPerSecond * 10.0) / 10.0},
                             {"frameMs", std::round(counters.frameMs * 100.0) / 100.0},
                             {"pointerDowns", counters.pointerDowns},
                             {"backPresses", counters.backPresses},
                             {"returns", counters.returns},
                             {"coins", Keys::Coins.Get()},
                             {"level", nullptr},
                             {"hand", nullptr},
                             {"pieces", 0},
                             {"chainZ", nullptr},
                             {"background", nullptr},
                             {"screen", {platform::Screen::Width(), platform::Screen::Height()}}};
    if (const GameManager* manager = GameWatch::Manager()) {
        status["level"] = manager->m_currentLevel;
        if (const platform::Camera* camera = manager->mainCam.Get()) {
            const platform::Vec4 c = camera->backgroundColor;
            status["background"] = {c.x, c.y, c.z};
        }
    }
    if (const PlayerMovement* hand = GameWatch::Hand()) {
        const platform::Vec3 at = hand->transform().Position();
        status["hand"] = {at.x, at.y, at.z};
    }
    if (const SnakeController* chain = GameWatch::Chain(); chain && !chain->BodyParts.empty()) {
        status["pieces"] = chain->BodyParts.size();
        if (const platform::GameObject* first = chain->BodyParts.front().Get())
            status["chainZ"] = first->transform().Position().z;
    }
    status["buttons"] = Buttons();
    // The text comes from malloc on the JavaScript side and has to be freed here, but only after
    // the assignment has copied it into the JSON.
    char* audio = AudioState();
    status["audio"] = audio;
    std::free(audio);
    return status;
}

} // namespace

void WebStatus::Update(const WebCounters& counters) {
    const std::string state = StateName();
    const bool changed = state != state_;
    // A change is published at once; otherwise nine calls return here and the tenth goes on.
    // state_ starts empty, which no state name equals, so the first call publishes.
    if (!changed && ++framesSincePublished_ < kPublishEveryFrames) return;
    framesSincePublished_ = 0;
    const std::string json = Describe(state, counters).dump();
    PublishStatus(json.c_str());
    if (changed) std::printf("frimblo: status %s\n", json.c_str());
    state_ = state;
}

// The published object holds only state and error, without the counters. Being static, this leaves
// state_ alone and needs no WebStatus.
void WebStatus::Stopped(const std::string& state, const std::string& reason) {
    const std::string json = nlohmann::json{{"state", state}, {"error", reason}}.dump();
    PublishStatus(json.c_str());
    std::printf("frimblo: status %s\n", json.c_str());
    ShowStopped(reason.c_str());
}
