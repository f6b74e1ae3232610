/*
 * Draws the scene with the renderer and uses GL fences to keep the loop from running ahead of the
 * GL. A frame is a Draw followed, after the swap, by EndFrame, which fences it and waits for an
 * earlier one. With the adaptive scale, Draw also waits for its own commands and lets a controller
 * turn the time taken into the scale of the next Draw.
 */
#include "app/DesktopDrawer.h"

#include "render/RenderScaleController.h"
#include "render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <array>
#include <chrono>

namespace {

// Waits out a fence; a GL that reports a failed wait is not waited for again.
void Wait(GLsync fence) {
    // The timeout is in nanoseconds and bounds one try, not the whole wait: a try that runs out is
    // repeated, and any other result ends the loop.
    constexpr GLuint64 kSecond = 1'000'000'000;
    GLenum result = GL_TIMEOUT_EXPIRED;
    while (result == GL_TIMEOUT_EXPIRED)
        result = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
}

class SceneDrawer : public DesktopDrawer {
public:
    // kAdaptiveRenderScale is a marker passed through unchanged, so comparing it exactly works;
    // being 0.0, it is kept away from SetRenderScale.
    SceneDrawer(int samples, double renderScale)
        : renderer_(false, samples), adaptive_(renderScale == kAdaptiveRenderScale) {
        if (!adaptive_) renderer_.SetRenderScale(renderScale);
    }
    ~SceneDrawer() override {
        for (GLsync fence : fences_)
            if (fence) glDeleteSync(fence);
    }
    void Draw(int width, int height) override {
        const auto start = std::chrono::steady_clock::now();
        triangles_ = renderer_.Draw(width, height).triangles;
        if (adaptive_) Adapt(start);
    }
    int LastTriangles() const override { return triangles_; }
    double RenderScale() const override { return renderer_.RenderScale(); }
    std::vector<std::uint8_t> ReadPixels(int width, int height) override { return renderer_.ReadPixels(width, height); }
    void EndFrame(bool waitForThisOne) override {
        // The two slots take turns: at the end of frame 3 this one holds the fence of frame 1, so
        // after the wait only frames 2 and 3 can be unfinished. As a reference, `older` still
        // means this slot once next_ has moved on, and it receives the new fence below.
        GLsync& older = fences_[next_];
        next_ = 1 - next_;
        if (older) {
            Wait(older);
            glDeleteSync(older);
        }
        older = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (waitForThisOne && older) Wait(older);
    }

private:
    // Only a frame the GL has finished tells how long its pixels took: wait for it, then pick the next scale.
    void Adapt(std::chrono::steady_clock::time_point start) {
        if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
            Wait(fence);
            glDeleteSync(fence);
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        renderer_.SetRenderScale(controller_.Add(ms));
    }

    render::SceneRenderer renderer_;
    render::RenderScaleController controller_;
    bool adaptive_ = false;
    std::array<GLsync, 2> fences_{}; // of the last two frames
    int next_ = 0;
    int triangles_ = 0;
};

} // namespace

std::unique_ptr<DesktopDrawer> MakeSceneDrawer(int samples, double renderScale) {
    return std::make_unique<SceneDrawer>(samples, renderScale);
}

bool WriteScreenshot(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Taking the error code keeps create_directories from throwing; the result comes from the
    // write alone.
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    return render::WritePng(file.string(), width, height, rgba);
}
