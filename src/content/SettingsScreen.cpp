#include "content/SettingsScreen.h"

#include "content/CalendarDays.h"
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

constexpr Vec2 kSwitchSize{160.0f, 160.0f};

GameObject& Clickable(Image& image, GameManager& manager, std::string operation) {
    image.raycastTarget = true;
    GameObject& object = image.gameObject();
    object.AddComponent<Button>().AddListener(Operations::Bind(manager.gameObject(), std::move(operation)));
    return object;
}

GameObject& PushButton(GameObject& parent, std::string name, std::string caption, GameManager& manager,
                       std::string operation, Vec2 position) {
    return uikit::PushButton(parent, std::move(name), std::move(caption), position,
                             Operations::Bind(manager.gameObject(), std::move(operation)), {.captionName = "Label"});
}

// The icon is the button; its only children are the on and off faces, which the game switches.
GameObject& Switch(GameObject& panel, const std::string& name, GameManager& manager, float x) {
    GameObject& icon = Clickable(Picture(panel, name, {x, 200.0f}, kSwitchSize, {1.0f, 1.0f, 1.0f, 0.0f}, ""), manager,
                                 "GameManager.Toggle" + name);
    Picture(icon, "On", {}, kSwitchSize, kWhite, name + "_on");
    Picture(icon, "Off", {}, kSwitchSize, kWhite, name + "_off").gameObject().SetActive(false);
    return icon;
}

} // namespace

void BuildSettingsScreen(GameObject& panel, GameManager& manager) {
    manager.hapticImage = Switch(panel, "Haptic", manager, -250.0f);
    manager.soundImage = Switch(panel, "Sound", manager, 0.0f);
    manager.musicImage = Switch(panel, "Music", manager, 250.0f);
    PushButton(panel, "Close", "Close", manager, "GameManager.SettingButtonClicked", {0.0f, -300.0f});
}

void BuildExitScreen(GameObject& panel, GameManager& manager) {
    PushButton(panel, "Stay", "No", manager, "GameManager.HideExitPanel", {-200.0f, -300.0f});
    PushButton(panel, "Leave", "Yes", manager, "GameManager.CloseApp", {200.0f, -300.0f});
}

void BuildDailyRewardScreen(GameObject& panel, GameManager& manager) {
    RectTransform& calendar = RectTransform::Create("Calendar", &panel.transform(), {900.0f, 700.0f});
    auto& rewards = calendar.gameObject().AddComponent<DailyRewardCalendar>();
    BuildCalendarDays(rewards);
    PushButton(panel, "Close", "Close", manager, "GameManager.HideDailyRewardpanel", {0.0f, -600.0f});
    panel.AddComponent<DailyRewardPanel>().RewardInterface = rewards;
}
