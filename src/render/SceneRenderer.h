#pragma once
// Draws the running game: every active mesh of the scene lit by one light, blob shadows, particles, trails and
// mouths, then the UI canvases over it. It only reads the scene; the front end calls it once a frame.

#include <memory>
#include <string>
#include <vector>

namespace render {

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    double cpuMs = 0.0;
};

// Samples per pixel for smooth edges; kAutomaticSamples asks for kDefaultSamples where the GL draws in hardware
// and for none on a software rasterizer, where four samples cost about three times the frame.
inline constexpr int kDefaultSamples = 4;
inline constexpr int kAutomaticSamples = 0;
// The smallest share of each axis the 3D scene may be drawn at.
inline constexpr double kLeastRenderScale = 0.25;
// The samples a frame is to have for `samples` as asked; needs a current GL context.
int ChooseSamples(int samples);

class SceneRenderer {
public:
    // Needs a current GL context (3.3 core, or ES 3.0 with `glesShaders`); throws std::runtime_error with the
    // compiler's message if a shader does not build, or if a font cannot be read. Frames are multisampled with
    // ChooseSamples(samples) (1: none), through a target of the renderer's own where the bound framebuffer has
    // fewer.
    explicit SceneRenderer(bool glesShaders = false, int samples = kAutomaticSamples);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the running Runtime's scene (3D, then screen UI) into the bound framebuffer of this size.
    RenderStats Draw(int width, int height);
    // Below 1, the 3D scene is drawn at this share of each axis and stretched over the frame, the UI then drawn
    // over it at full size: fewer pixels for a GL that cannot keep up. Kept within [kLeastRenderScale, 1]. The
    // stretch is a framebuffer blit, which WebGL2 refuses into an antialiased canvas: the web page keeps 1.
    void SetRenderScale(double scale);
    double RenderScale() const;
    // The bound framebuffer, top row first, RGBA8.
    std::vector<unsigned char> ReadPixels(int width, int height) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes RGBA8 pixels (top row first) as a PNG file; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

} // namespace render
