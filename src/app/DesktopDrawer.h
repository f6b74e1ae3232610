#pragma once
// The scene as pixels, for the window loop: draws into the current GL context's back buffer and reads it back.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class DesktopDrawer {
public:
    virtual ~DesktopDrawer() = default;
    virtual void Draw(int width, int height) = 0;
    // Triangles the last Draw sent, for frame statistics (0 when the drawer does not count them).
    virtual int LastTriangles() const { return 0; }
    // The share of each axis the 3D scene was last drawn at.
    virtual double RenderScale() const { return 1.0; }
    // RGBA, 4 bytes a pixel, the top row first.
    virtual std::vector<std::uint8_t> ReadPixels(int width, int height) = 0;
    // After the swap: waits for the frame before the last, so that at most two frames are in flight (off screen
    // nothing else holds the loop back); with `waitForThisOne`, until the GL has finished this frame too.
    virtual void EndFrame(bool waitForThisOne) { (void)waitForThisOne; }
};

// Asks the drawer to pick the 3D scene's scale from how long frames take to finish.
inline constexpr double kAdaptiveRenderScale = 0.0;

// The game's scene renderer drawing with `samples` per pixel and the 3D scene at `renderScale` of each axis (or
// kAdaptiveRenderScale); needs a current GL context for its whole life.
std::unique_ptr<DesktopDrawer> MakeSceneDrawer(int samples, double renderScale = 1.0);
// Makes the file's folder if need be; false when the file cannot be written.
bool WriteScreenshot(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);
