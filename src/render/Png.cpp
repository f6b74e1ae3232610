/*
 * Writes tightly packed 8-bit RGBA rows to a PNG file, refusing a size that does not match the
 * buffer before the encoder reads it.
 */
#include "render/SceneRenderer.h"

#include <stb/stb_image_write.h>

namespace render {

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace render
