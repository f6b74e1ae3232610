/*
 * Fills the settings, exit and daily-reward panels with controls and ties them to the game.
 * Presses travel through operations bound by name, either to the manager's object or to the panel
 * itself. Switch icons are handed to the manager or to DisplayOptions, which thereby reach the on
 * and off faces. Creation order matters, because children are also found by their index.
 */
#include "content/SettingsScreen.h"

#include "content/CalendarDays.h"
#include "content/DisplayOptions.h"
#include "content/UiKit.h"
#include "meta/DailyRewardPanel.h"
#include "platform/Operations.h"
#include "platform/services/calendar/DailyRewardCalendar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"

#include <string>

using namespace platform;

namespace {

using uikit::kWhite;

using uikit::Picture;

// Shared by the icon and both faces, so the pressed area and the picture coincide.
constexpr Vec2 kSwitchSize{160.0f, 160.0f};

// Binds to the manager's object, so `operation` is a full name such as "GameManager.CloseApp".
GameObject& PushButton(GameObject& parent, std::string name, std::string caption, GameManager& manager,
                       std::string operation, Vec2 position) {
    return uikit::PushButton(parent, std::move(name), std::move(caption), position,
                             Operations::Bind(manager.gameObject(), std::move(operation)), {.captionName = "Label"});
}

// The icon is the button; its only children are the on and off faces, which the game switches. Its name is
// written under it, beside it in the panel.
GameObject& Switch(GameObject& panel, const std::string& name, const char* title, std::function<void()> toggle,
                   Vec2 position) {
    // Alpha 0 keeps the icon's own image unseen; it is there to receive the presses, while the
    // faces do the showing.
    Image& face = Picture(panel, name, position, kSwitchSize, {1.0f, 1.0f, 1.0f, 0.0f}, "");
    face.raycastTarget = true;
    GameObject& icon = face.gameObject();
    icon.AddComponent<Button>().AddListener(std::move(toggle));
    // On must come before Off, as the faces are told apart by child index. A new switch shows On
    // until its state is applied.
    Picture(icon, "On", {}, kSwitchSize, kWhite, name + "_on");
    Picture(icon, "Off", {}, kSwitchSize, kWhite, name + "_off").gameObject().SetActive(false);
    // Parented to the panel, so that the icon keeps just its two faces as children. The title's
    // centre lies 80 + 30 = 110 below the icon's: an icon at y 280 has its title at 170.
    uikit::Label(panel, name + "Title", title, position - Vec2(0.0f, kSwitchSize.y * 0.5f + 30.0f), 32,
                 {240.0f, 50.0f});
    return icon;
}

GameObject& GameSwitch(GameObject& panel, const std::string& name, const char* title, GameManager& manager,
                       Vec2 position) {
    // One name serves three lookups: "Haptic" names the object, the pictures "Haptic_on" and
    // "Haptic_off", and the operation "GameManager.ToggleHaptic". Renaming it means changing all
    // of them.
    return Switch(panel, name, title, Operations::Bind(manager.gameObject(), "GameManager.Toggle" + name), position);
}

} // namespace

void BuildSettingsScreen(GameObject& panel, GameManager& manager) {
    manager.hapticImage = GameSwitch(panel, "Haptic", "Vibration", manager, {-280.0f, 280.0f});
    manager.soundImage = GameSwitch(panel, "Sound", "Sound", manager, {0.0f, 280.0f});
    manager.musicImage = GameSwitch(panel, "Music", "Music", manager, {280.0f, 280.0f});
    // Sits on the panel because the two switches below bind their operations to the panel, not to
    // the manager's object.
    auto& display = panel.AddComponent<DisplayOptions>();
    display.reducedMotionImage =
        Switch(panel, "ReducedMotion", "Calm motion", Operations::Bind(panel, "DisplayOptions.ToggleReducedMotion"),
               {-140.0f, 10.0f});
    display.largeTextImage = Switch(panel, "LargeText", "Larger text",
                                    Operations::Bind(panel, "DisplayOptions.ToggleLargeText"), {140.0f, 10.0f});
    PushButton(panel, "Close", "Close", manager, "GameManager.SettingButtonClicked", {0.0f, -300.0f});
}

void BuildExitScreen(GameObject& panel, GameManager& manager) {
    // The object names give the outcome and the captions the answer: "No" hides the panel, "Yes"
    // calls CloseApp.
    PushButton(panel, "Stay", "No", manager, "GameManager.HideExitPanel", {-200.0f, -300.0f});
    PushButton(panel, "Leave", "Yes", manager, "GameManager.CloseApp", {200.0f, -300.0f});
}

void BuildDailyRewardScreen(GameObject& panel, GameManager& manager) {
    // The calendar gets an object of its own, created before "Close" so that it keeps the lower
    // child index.
    RectTransform& calendar = RectTransform::Create("Calendar", &panel.transform(), {900.0f, 700.0f});
    auto& rewards = calendar.gameObject().AddComponent<DailyRewardCalendar>();
    BuildCalendarDays(rewards);
    PushButton(panel, "Close", "Close", manager, "GameManager.HideDailyRewardpanel", {0.0f, -600.0f});
    // Links the panel to the calendar built above, which is how showing the panel reaches the
    // rewards.
    panel.AddComponent<DailyRewardPanel>().RewardInterface = rewards;
}
