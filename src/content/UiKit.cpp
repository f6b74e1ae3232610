/*
 * Builds UI elements in layers: Element makes the rectangle, Picture and Label add an image or a
 * text to it, and PushButton and IconButton combine those. The order of the calls decides the
 * child indices that callers rely on.
 */
#include "content/UiKit.h"

#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace uikit {

GameObject& Element(GameObject& parent, std::string name, Vec2 position, Vec2 size) {
    RectTransform& rect = RectTransform::Create(std::move(name), &parent.transform(), size);
    rect.anchoredPosition = position;
    return rect.gameObject();
}

Image& Picture(GameObject& parent, std::string name, Vec2 position, Vec2 size, Vec4 colour, std::string sprite) {
    auto& image = Element(parent, std::move(name), position, size).AddComponent<Image>();
    image.color = colour;
    image.sprite = std::move(sprite);
    // Off by default, so decoration laid over a button doesn't swallow its clicks.
    image.raycastTarget = false;
    return image;
}

Text& Label(GameObject& parent, std::string name, std::string text, Vec2 position, int fontSize, Vec2 size) {
    auto& label = Element(parent, std::move(name), position, size).AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = kWhite;
    label.outline = kTextOutline;
    return label;
}

GameObject& PushButton(GameObject& parent, std::string name, std::string caption, Vec2 position,
                       std::function<void()> action, const ButtonLook& look) {
    Image& image = Picture(parent, std::move(name), position, look.size, look.colour, look.sprite);
    image.raycastTarget = true;
    GameObject& object = image.gameObject();
    auto& button = object.AddComponent<Button>();
    // An empty std::function throws when called, so a button without an action gets no listener.
    if (action) button.AddListener(std::move(action));
    // First child added, hence child 0. Its box is as large as the button.
    Label(object, look.captionName, std::move(caption), {}, look.fontSize, look.size);
    return object;
}

GameObject& IconButton(GameObject& parent, std::string name, std::string icon, std::string title, Vec2 position,
                       std::function<void()> action) {
    GameObject& button = PushButton(parent, std::move(name), std::move(icon), position, std::move(action),
                                    {.size = Vec2(kIconButtonSize), .fontSize = 72, .sprite = "round_button"});
    // The box is 44 high and centred at -75 - 22 = -97, so its top edge meets the button's bottom
    // edge at -75.
    Label(button, "Title", std::move(title), {0.0f, -kIconButtonSize * 0.5f - 22.0f}, 30, {200.0f, 44.0f});
    return button;
}

} // namespace uikit
