#pragma once
// The small builders every screen of the game scene is made with.

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

namespace uikit {

// The game's UI colours: text, buttons, and the dimming behind a full-screen panel.
inline constexpr platform::Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr platform::Vec4 kButtonColour{1.0f, 0.6f, 0.2f, 1.0f};
inline constexpr platform::Vec4 kPanelColour{0.0f, 0.0f, 0.0f, 0.55f};
// The dark rim around white text, so it reads over the pale track and sky.
inline constexpr platform::Vec4 kTextOutline{0.16f, 0.09f, 0.22f, 0.9f};
// Dark translucent pills behind HUD numbers.
inline constexpr platform::Vec4 kPillColour{0.16f, 0.09f, 0.22f, 0.55f};
inline constexpr platform::Vec2 kButtonSize{360.0f, 120.0f};
inline constexpr platform::Vec2 kLabelSize{600.0f, 80.0f};
inline constexpr int kButtonFontSize = 48;

// A rectangle under `parent`, at `position` from its anchor.
platform::GameObject& Element(platform::GameObject& parent, std::string name, platform::Vec2 position,
                              platform::Vec2 size);
// An image element; clicks pass through it unless its raycast flag is turned on.
platform::Image& Picture(platform::GameObject& parent, std::string name, platform::Vec2 position, platform::Vec2 size,
                         platform::Vec4 colour, std::string sprite = {});
// A white, outlined text in a box of `size`; it shrinks to fit the box.
platform::Text& Label(platform::GameObject& parent, std::string name, std::string text, platform::Vec2 position = {},
                      int fontSize = 40, platform::Vec2 size = kLabelSize);

struct ButtonLook {
    platform::Vec2 size = kButtonSize;
    platform::Vec4 colour = kButtonColour;
    std::string captionName = "Caption"; // the caption child's name, which the game may look up
    int fontSize = kButtonFontSize;
    std::string sprite = "button";
};
// A clickable picture with its caption (its child 0) that calls `action`, when there is one, on a click.
platform::GameObject& PushButton(platform::GameObject& parent, std::string name, std::string caption,
                                 platform::Vec2 position, std::function<void()> action, const ButtonLook& look = {});

inline constexpr float kIconButtonSize = 150.0f;
// A round button with an icon for its caption (child 0) and its title written under it (child 1).
platform::GameObject& IconButton(platform::GameObject& parent, std::string name, std::string icon, std::string title,
                                 platform::Vec2 position, std::function<void()> action);

} // namespace uikit
