#include "content/UiKit.h"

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
    image.raycastTarget = false;
    return image;
}

} // namespace uikit
