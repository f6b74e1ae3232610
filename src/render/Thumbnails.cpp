/*
 * Draws small models into one atlas texture, one square slot per sprite name, and hands out the
 * texture coordinates of each slot. The constructor allocates and clears the atlas; Find gives a
 * new name the next free slot and has Render draw into it, while a known name only has its
 * coordinates worked out again from the stored index. A slot is not freed or redrawn, so the look
 * and draw function passed with a known name are ignored. The constructor, destructor and
 * first-time Find calls need the GL context to be current.
 */
#include "render/Thumbnails.h"

#include "platform/graphics/MeshCatalogue.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace render {

using namespace platform;

namespace {

constexpr int kAtlasPixels = Thumbnails::kSlotPixels * Thumbnails::kColumns;
constexpr float kTilt = 40.0f; // towards the viewer, so a flat donut shows its top
constexpr float kTurn = -25.0f;
constexpr float kMargin = 1.08f;

// The box holding every part's mesh, in the model's own space.
std::pair<Vec3, Vec3> Bounds(const SpriteLook& look) {
    // The corners start inside out so that the first vertex replaces both. If no part yields a
    // mesh, low stays above high and the test below returns a unit cube around the origin.
    Vec3 low(1e9f), high(-1e9f);
    for (const SpriteModelPart& part : look.model)
        if (const std::optional<MeshData> mesh = MeshCatalogue::Build(part.mesh))
            for (const Vertex& v : mesh->vertices) {
                low = glm::min(low, v.position + part.offset);
                high = glm::max(high, v.position + part.offset);
            }
    if (low.x > high.x) return {Vec3(-0.5f), Vec3(0.5f)};
    return {low, high};
}

} // namespace

Thumbnails::Thumbnails() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasPixels, kAtlasPixels, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kAtlasPixels, kAtlasPixels);
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // Zero alpha everywhere gives the pictures their transparent background, since Render leaves
    // the colour buffer uncleared.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

Thumbnails::~Thumbnails() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(1, &texture_);
}

std::optional<ThumbnailSlot> Thumbnails::Find(const std::string& sprite, const SpriteLook& look, const DrawPart& draw) {
    auto it = slots_.find(sprite);
    if (it == slots_.end()) {
        if (slots_.size() >= static_cast<std::size_t>(kSlots)) return std::nullopt;
        // The size is read before the insertion, so the first sprite gets slot 0 and the indices
        // stay without gaps.
        it = slots_.emplace(sprite, static_cast<int>(slots_.size())).first;
        Render(it->second, look, draw);
    }
    // Slot 10 is column 2, row 1, so its coordinates run from (0.25, 0.125) to (0.375, 0.25),
    // matching the pixel origin (256, 128) that Render uses.
    const int column = it->second % kColumns;
    const int row = it->second / kColumns;
    const float unit = 1.0f / static_cast<float>(kColumns);
    return ThumbnailSlot{{column * unit, row * unit}, {(column + 1) * unit, (row + 1) * unit}};
}

void Thumbnails::Render(int slot, const SpriteLook& look, const DrawPart& draw) {
    GLint previous = 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    const int x = (slot % kColumns) * kSlotPixels;
    const int y = (slot / kColumns) * kSlotPixels;
    glViewport(x, y, kSlotPixels, kSlotPixels);
    // Each slot is drawn once into the texture cleared when it was made: only depth needs clearing.
    glClear(GL_DEPTH_BUFFER_BIT);

    const auto [low, high] = Bounds(look);
    // Half the box's diagonal reaches its corners at whatever angle it is turned, so the rotation
    // cannot push the model out of the slot. A unit cube gives 0.866 * 1.08 = 0.935; the floor
    // keeps the projection valid for a box without size.
    const float radius = std::max(glm::length(high - low) * 0.5f, 1e-3f) * kMargin;
    const glm::mat4 turn = glm::rotate(glm::rotate(glm::mat4(1.0f), glm::radians(-kTilt), {1.0f, 0.0f, 0.0f}),
                                       glm::radians(kTurn), {0.0f, 1.0f, 0.0f});
    const glm::mat4 centred = turn * glm::translate(glm::mat4(1.0f), -(low + high) * 0.5f);
    // The model is pushed two radii along the left-handed view axis, so it lies between one and
    // three radii deep, inside the range of 0.01 to four radii.
    const glm::mat4 viewProjection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.01f, radius * 4.0f) *
                                     glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, radius * 2.0f});
    for (const SpriteModelPart& part : look.model)
        draw(part, centred * glm::translate(glm::mat4(1.0f), part.offset), viewProjection);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

} // namespace render
