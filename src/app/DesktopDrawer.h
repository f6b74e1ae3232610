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
    // RGBA, 4 bytes a pixel, the top row first.
    virtual std::vector<std::uint8_t> ReadPixels(int width, int height) = 0;
    // After the swap: waits for the frame before the last, so that at most two frames are in flight (off screen
    // nothing else holds the loop back); with `waitForThisOne`, until the GL has finished this frame too.
    virtual void EndFrame(bool waitForThisOne) { (void)waitForThisOne; }
};

// The game's scene renderer drawing with `samples` per pixel; needs a current GL context for its whole life.
std::unique_ptr<DesktopDrawer> MakeSceneDrawer(int samples);
// Makes the file's folder if need be; false when the file cannot be written.
bool WriteScreenshot(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);
