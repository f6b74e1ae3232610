#include "app/DesktopDrawer.h"

#include "render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <array>

namespace {

// Waits out a fence; a GL that reports a failed wait is not waited for again.
void Wait(GLsync fence) {
    constexpr GLuint64 kSecond = 1'000'000'000;
    GLenum result = GL_TIMEOUT_EXPIRED;
    while (result == GL_TIMEOUT_EXPIRED)
        result = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
}

class SceneDrawer : public DesktopDrawer {
public:
    explicit SceneDrawer(int samples) : renderer_(false, samples) {}
    ~SceneDrawer() override {
        for (GLsync fence : fences_)
            if (fence) glDeleteSync(fence);
    }
    void Draw(int width, int height) override { triangles_ = renderer_.Draw(width, height).triangles; }
    int LastTriangles() const override { return triangles_; }
    std::vector<std::uint8_t> ReadPixels(int width, int height) override { return renderer_.ReadPixels(width, height); }
    void EndFrame(bool waitForThisOne) override {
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
    render::SceneRenderer renderer_;
    std::array<GLsync, 2> fences_{}; // of the last two frames
    int next_ = 0;
    int triangles_ = 0;
};

} // namespace

std::unique_ptr<DesktopDrawer> MakeSceneDrawer(int samples) {
    return std::make_unique<SceneDrawer>(samples);
}

bool WriteScreenshot(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    return render::WritePng(file.string(), width, height, rgba);
}
