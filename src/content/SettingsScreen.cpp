#include "content/SettingsScreen.h"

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

using uikit::kButtonColour;
using uikit::kWhite;

using uikit::Picture;

constexpr Vec2 kButtonSize{360.0f, 120.0f};
constexpr Vec2 kSwitchSize{160.0f, 160.0f};

void Caption(GameObject& parent, std::string text, Vec2 position) {
    RectTransform& rect = RectTransform::Create("Label", &parent.transform(), {600.0f, 80.0f});
    rect.anchoredPosition = position;
    auto& label = rect.gameObject().AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = 36;
    label.color = kWhite;
}

GameObject& Clickable(Image& image, GameManager& manager, std::string operation) {
    image.raycastTarget = true;
    GameObject& object = image.gameObject();
    object.AddComponent<Button>().AddListener(Operations::Bind(manager.gameObject(), std::move(operation)));
    return object;
}

GameObject& PushButton(GameObject& parent, std::string name, std::string caption, GameManager& manager,
                       std::string operation, Vec2 position) {
    GameObject& object = Clickable(Picture(parent, std::move(name), position, kButtonSize, kButtonColour, "button"),
                                   manager, std::move(operation));
    Caption(object, std::move(caption), {});
    return object;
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
    PushButton(panel, "Close", "Close", manager, "GameManager.HideDailyRewardpanel", {0.0f, -600.0f});
    panel.AddComponent<DailyRewardPanel>().RewardInterface = rewards;
}
