#pragma once
// Pictures of small 3D models for UI images (store cells, previews), rendered once each into one texture of
// square slots, lit, turned a little towards the viewer, on a transparent background.

#include "platform/Math.h"
#include "platform/ui/SpriteCatalogue.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h> // WebGL2
#else
#include <epoxy/gl.h>
#endif

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace render {

struct ThumbnailSlot {
    platform::Vec2 uvMin{0.0f}, uvMax{0.0f};
};

class Thumbnails {
public:
    // Draws one part of a model: its mesh id, its placement in the world, its colour, and the view-projection.
    using DrawPart = std::function<void(const platform::SpriteModelPart& part, const glm::mat4& model,
                                        const glm::mat4& viewProjection)>;

    Thumbnails();
    ~Thumbnails();
    Thumbnails(const Thumbnails&) = delete;
    Thumbnails& operator=(const Thumbnails&) = delete;

    // The slot showing `sprite`'s model, rendered on first use; nothing once every slot is taken.
    std::optional<ThumbnailSlot> Find(const std::string& sprite, const platform::SpriteLook& look,
                                      const DrawPart& draw);
    GLuint Texture() const { return texture_; }

    static constexpr int kSlotPixels = 128;
    static constexpr int kColumns = 8;
    static constexpr int kSlots = kColumns * kColumns;

private:
    void Render(int slot, const platform::SpriteLook& look, const DrawPart& draw);

    GLuint texture_ = 0, framebuffer_ = 0, depth_ = 0;
    std::unordered_map<std::string, int> slots_;
};

} // namespace render
