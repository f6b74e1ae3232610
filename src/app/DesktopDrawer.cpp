#include "app/DesktopDrawer.h"

#include "render/SceneRenderer.h"

namespace {

class SceneDrawer : public DesktopDrawer {
public:
    void Draw(int width, int height) override { triangles_ = renderer_.Draw(width, height).triangles; }
    int LastTriangles() const override { return triangles_; }
    std::vector<std::uint8_t> ReadPixels(int width, int height) override { return renderer_.ReadPixels(width, height); }

private:
    render::SceneRenderer renderer_;
    int triangles_ = 0;
};

} // namespace

std::unique_ptr<DesktopDrawer> MakeSceneDrawer() {
    return std::make_unique<SceneDrawer>();
}

bool WriteScreenshot(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    return render::WritePng(file.string(), width, height, rgba);
}
