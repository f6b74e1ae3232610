/*
 * Draws small scenes into a 64 by 64 offscreen GL target and checks single pixels against what the
 * scene should show. Each test builds its objects, runs one Runtime frame so that the layout is up
 * to date, then calls Draw on a SceneRenderer and reads back either the pixels or the triangle
 * count. The fixture supplies the GL context the renderer needs and skips the test where none can
 * be made. World and screen coordinates count y from the bottom while the pixel rows count from
 * the top, so sampling code has to flip y.
 */
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshCatalogue.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "render/OffscreenContext.h"
#include "render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

using namespace platform;

namespace {

// One size serves the GL context, Screen, Draw and ReadPixels. PixelAt uses it as its row length,
// so it cannot read a buffer of another width.
constexpr int kSize = 64;

struct Rgb {
    int r, g, b;
};

// Rows run from the top with four bytes per pixel, and alpha is dropped: (52, 32) starts at byte
// (32 * 64 + 52) * 4 = 8400. There is no range check, so x and yFromTop must lie in 0 to 63.
Rgb PixelAt(const std::vector<unsigned char>& rgba, int x, int yFromTop) {
    const std::size_t at = (static_cast<std::size_t>(yFromTop) * kSize + static_cast<std::size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

// Each channel may differ by up to the tolerance, inclusive, which leaves room for rounding from
// float colours to bytes.
bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A camera five units before the origin looking along z, a red cube at the origin, a green disc to its right
// facing the camera, and a yellow square on a screen canvas above the centre.
void BuildScene() {
    GameObject& eye = GameObject::Create("Camera");
    eye.SetTag(kMainCameraTag);
    eye.transform().SetPosition({0.0f, 0.0f, -5.0f});
    // As bytes this is 51, 102, 153, the background the tests compare with.
    eye.AddComponent<Camera>().backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    GameObject::Create("Cube").AddComponent<MeshRenderer>("cube", MakeMaterial("Red", {1.0f, 0.0f, 0.0f, 1.0f}));
    GameObject& disc = GameObject::Create("Disc");
    disc.transform().SetPosition({1.8f, 0.0f, 0.0f});
    disc.transform().SetLocalScale(Vec3(0.5f));
    disc.AddComponent<MeshRenderer>("disc", MakeMaterial("Green", {0.0f, 1.0f, 0.0f, 1.0f}));

    RectTransform& canvas = RectTransform::Create("Canvas", nullptr);
    auto& screen = canvas.gameObject().AddComponent<Canvas>();
    // Without scaling, one canvas unit is one pixel. The 10-pixel mark, 24 above the centre, then
    // covers columns 27 to 36 and rows 3 to 12 from the top.
    screen.scaleWithScreenSize = false;
    RectTransform& mark = RectTransform::Create("Mark", &canvas.transform(), {10.0f, 10.0f});
    mark.anchoredPosition = {0.0f, 24.0f};
    mark.gameObject().AddComponent<Image>().color = {1.0f, 1.0f, 0.0f, 1.0f};
}

} // namespace

// The context is declared before the runtime, so it is destroyed after it, and GL is still there
// while the runtime and its objects go away.
class RenderPixels : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime_ member is already built when SetUp runs, so its reset to the headless size
        // cannot overwrite this one.
        Screen::SetSize(kSize, kSize); // the next Runtime starts at the headless size again
        try {
            gl_ = std::make_unique<render::OffscreenContext>(kSize, kSize);
        } catch (const std::runtime_error& e) {
            // A skip in SetUp keeps the test body from running, so the bodies can use gl_ without
            // a null check. Only runtime errors are turned into a skip; other exceptions fail the
            // test.
            GTEST_SKIP() << "no offscreen GL context on this machine: " << e.what();
        }
    }
    std::unique_ptr<render::OffscreenContext> gl_;
    Runtime runtime_;
};

TEST_F(RenderPixels, DrawsAKnownSceneOverTheCameraBackground) {
    BuildScene();
    runtime_.Frame();
    // Created after SetUp has made the context. The flag tells the renderer which kind of GL that
    // context offers.
    render::SceneRenderer renderer(gl_->IsGles());
    const render::RenderStats stats = renderer.Draw(kSize, kSize);
    const std::vector<unsigned char> pixels = renderer.ReadPixels(kSize, kSize);
    // An assertion rather than an expectation, because PixelAt would read out of bounds in a short
    // buffer.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize * kSize * 4));

    const Rgb background{51, 102, 153};
    for (const auto& [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}})
        EXPECT_TRUE(Near(PixelAt(pixels, x, y), background)) << "corner " << x << "," << y;
    const Rgb cube = PixelAt(pixels, kSize / 2, kSize / 2);
    // The cube and the disc are judged by their dominant channel, not by an exact colour, so
    // shading may darken them. The mark further down is compared with its plain colour.
    EXPECT_GT(cube.r, 100);
    EXPECT_LT(cube.g, cube.r / 2) << "the centre shows the red cube";
    const Rgb disc = PixelAt(pixels, 52, kSize / 2);
    EXPECT_GT(disc.g, 100) << "a one-sided face towards the camera is kept, so winding and culling agree";
    EXPECT_LT(disc.r, disc.g / 2);
    // Row 32 - 24 = 8 lies inside the mark's rows 3 to 12.
    EXPECT_TRUE(Near(PixelAt(pixels, kSize / 2, kSize / 2 - 24), {255, 255, 0}, 8)) << "screen UI on top";
    // The cube, the disc and the mark need at least one call each. The cube alone has 12
    // triangles, so more than 12 shows that others were drawn too.
    EXPECT_GE(stats.drawCalls, 3);
    EXPECT_GT(stats.triangles, 12);

    const std::filesystem::path png = std::filesystem::temp_directory_path() / "frimblo_render_test.png";
    EXPECT_TRUE(render::WritePng(png.string(), kSize, kSize, pixels));
    EXPECT_GT(std::filesystem::file_size(png), 100u);
    // Removed before the bad write below, whose 3 bytes fall short of the 64 * 64 * 4 = 16384
    // needed and must be refused.
    std::filesystem::remove(png);
    EXPECT_FALSE(render::WritePng(png.string(), kSize, kSize, {1, 2, 3})) << "pixels that do not fill the size";
}

TEST_F(RenderPixels, WorldCanvasesFaceTheCameraInTheScene) {
    GameObject& eye = GameObject::Create("Camera");
    eye.SetTag(kMainCameraTag);
    eye.transform().SetPosition({0.0f, 3.0f, -5.0f});
    // Looking 30 degrees down from three units up and five back points the camera almost at the
    // origin, where the canvas stands.
    eye.transform().SetEulerAngles({30.0f, 0.0f, 0.0f});
    eye.AddComponent<Camera>().backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    RectTransform& canvas = RectTransform::Create("Counter", nullptr, {2.0f, 2.0f});
    canvas.gameObject().AddComponent<Canvas>().mode = CanvasMode::World;
    RectTransform& frame = RectTransform::Create("Frame", &canvas.transform(), {2.0f, 2.0f});
    frame.gameObject().AddComponent<Image>().color = {0.0f, 0.0f, 1.0f, 1.0f};
    runtime_.Frame();
    render::SceneRenderer renderer(gl_->IsGles());
    renderer.Draw(kSize, kSize);
    // Asking the camera where the origin lands, instead of assuming a pixel, keeps the check valid
    // if the default field of view changes. Its y counts from the bottom, so the row is flipped on
    // reading.
    const Vec3 centre = Camera::Main()->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
    const Rgb seen =
        PixelAt(renderer.ReadPixels(kSize, kSize), static_cast<int>(centre.x), kSize - 1 - static_cast<int>(centre.y));
    EXPECT_TRUE(Near(seen, {0, 0, 255})) << seen.r << "," << seen.g << "," << seen.b;
}

// A click is routed to a button where the renderer draws it: the centre of its screen rectangle shows its
// colour and hits it, the drawn background beside it hits nothing.
TEST_F(RenderPixels, ButtonsAreHitWhereTheyAreDrawn) {
    GameObject& eye = GameObject::Create("Camera");
    eye.SetTag(kMainCameraTag);
    eye.AddComponent<Camera>().backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    RectTransform& canvas = RectTransform::Create("Canvas", nullptr);
    canvas.gameObject().AddComponent<Canvas>().scaleWithScreenSize = false;
    RectTransform& corner = RectTransform::Create("Store", &canvas.transform(), {16.0f, 12.0f});
    corner.SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f}); // the bottom right corner
    corner.pivot = {1.0f, 0.0f};
    // The pivot sits at (60, 6) in pixels, so the button covers x 44 to 60 and y 6 to 18, with its
    // centre at (52, 12).
    corner.anchoredPosition = {-4.0f, 6.0f};
    corner.gameObject().AddComponent<Image>().color = {1.0f, 0.0f, 1.0f, 1.0f};
    Button& button = corner.gameObject().AddComponent<Button>();
    runtime_.Frame();

    render::SceneRenderer renderer(gl_->IsGles());
    renderer.Draw(kSize, kSize);
    const std::vector<unsigned char> pixels = renderer.ReadPixels(kSize, kSize);
    // Dereferenced unchecked: a screen canvas needs no projection, so a rectangle is expected
    // here.
    const Rect drawn = *UiSystem::Get().ScreenRect(corner);
    const Vec2 centre = drawn.Center();
    EXPECT_NEAR(centre.x, kSize - 4.0f - 8.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 6.0f + 6.0f, 1e-3f);
    const int column = static_cast<int>(centre.x);
    // Height 12 from the bottom becomes row 64 - 1 - 12 = 51 from the top.
    const int rowFromTop = kSize - 1 - static_cast<int>(centre.y);
    EXPECT_TRUE(Near(PixelAt(pixels, column, rowFromTop), {255, 0, 255}, 8)) << "drawn at its rectangle";
    EXPECT_EQ(UiSystem::Get().ButtonAt(centre), &button);
    // Twelve pixels to the left is x = 40, just outside the left edge at 44. The same point is
    // sampled in the picture below, so hit area and drawing are compared on both sides of the
    // edge.
    EXPECT_EQ(UiSystem::Get().ButtonAt({centre.x - 12.0f, centre.y}), nullptr);
    EXPECT_TRUE(Near(PixelAt(pixels, column - 12, rowFromTop), {51, 102, 153})) << "and nowhere else";
}

// The renderer draws what the scene says: a mesh stretched over its collider where the renderer asks for it,
// and nothing (with an error line naming it) for a mesh id nobody defined.
TEST_F(RenderPixels, FitsMeshesToTheirColliderAndDrawsNothingForAnUnknownMesh) {
    GameObject& eye = GameObject::Create("Camera");
    eye.SetTag(kMainCameraTag);
    eye.transform().SetPosition({0.0f, 0.0f, -5.0f});
    eye.AddComponent<Camera>().backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    GameObject& wide = GameObject::Create("Wide");
    wide.transform().SetPosition({0.0f, -1.5f, 0.0f});
    // The collider is switched off, yet its box must still set the drawn size: 8 wide, so the mesh
    // spans x -4 to 4.
    wide.AddComponent<BoxCollider>(Vec3{0.0f}, Vec3{8.0f, 0.5f, 1.0f}).SetEnabled(false);
    wide.AddComponent<MeshRenderer>("cube", MakeMaterial("Red", {1.0f, 0.0f, 0.0f, 1.0f})).fitToCollider = true;
    GameObject::Create("Nameless").AddComponent<MeshRenderer>("no_such_mesh", MakeMaterial("Green", {0, 1, 0, 1}));
    runtime_.Frame();
    render::SceneRenderer renderer(gl_->IsGles());
    renderer.Draw(kSize, kSize);
    const std::vector<unsigned char> pixels = renderer.ReadPixels(kSize, kSize);
    // A point on the front face two units out, well within the stretched half width of 4 but
    // beyond the 0.5 of an unstretched cube.
    const Vec3 side = Camera::Main()->WorldToScreenPoint({2.0f, -1.5f, -0.5f});
    const Rgb stretched = PixelAt(pixels, static_cast<int>(side.x), kSize - 1 - static_cast<int>(side.y));
    EXPECT_GT(stretched.r, 100) << "a unit cube reaches two units out only when stretched over its box";
    EXPECT_TRUE(Near(PixelAt(pixels, kSize / 2, kSize / 2), {51, 102, 153}));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "no_such_mesh"));
}

// A cube turned 30 degrees about the view axis over a flat background: its slanted edges are where samples show.
TEST_F(RenderPixels, MultisamplingSmoothsEdgesTheSameWayEveryFrame) {
    GameObject& eye = GameObject::Create("Camera");
    eye.SetTag(kMainCameraTag);
    eye.transform().SetPosition({0.0f, 0.0f, -5.0f});
    eye.AddComponent<Camera>().backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    GameObject& cube = GameObject::Create("Cube");
    // Turning about the view axis keeps only the front face visible, so the cube shows a single
    // shade and any further shade comes from its edges.
    cube.transform().SetEulerAngles({0.0f, 0.0f, 30.0f});
    cube.AddComponent<MeshRenderer>("cube", MakeMaterial("Red", {1.0f, 0.0f, 0.0f, 1.0f}));
    runtime_.Frame();
    // Counts the distinct red values by reading every fourth byte. On a black background with one
    // red face, the count tells how many coverage levels appear.
    const auto shadesOfRed = [](const std::vector<unsigned char>& pixels) {
        std::set<int> reds;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            reds.insert(pixels[i]);
        return reds.size();
    };
    render::SceneRenderer single(false, 1);
    single.Draw(kSize, kSize);
    const std::vector<unsigned char> hard = single.ReadPixels(kSize, kSize);
    render::SceneRenderer smooth(false, 4);
    smooth.Draw(kSize, kSize);
    const std::vector<unsigned char> first = smooth.ReadPixels(kSize, kSize);
    // The same scene is drawn again with the same renderer, and the result must match byte for
    // byte.
    smooth.Draw(kSize, kSize);
    EXPECT_EQ(smooth.ReadPixels(kSize, kSize), first) << "screenshots stay the same from run to run";
    EXPECT_EQ(shadesOfRed(hard), 2u) << "the face and the background only";
    // Four samples allow five levels including none and full, so asking for four lets one partial
    // level be absent.
    EXPECT_GE(shadesOfRed(first), 4u) << "edge pixels partly covered by the face: a quarter, a half, three quarters";
    EXPECT_TRUE(Near(PixelAt(first, kSize / 2, kSize / 2), PixelAt(hard, kSize / 2, kSize / 2), 1))
        << "the inside of a face is the same either way";
}

TEST_F(RenderPixels, AMeshSmallOnScreenDrawsItsFarShapeInstead) {
    // Near and far shapes are registered under the same id, and the renderer picks between them by
    // size on screen. This sphere has 2 * 12 * (8 - 1) = 168 triangles, and the box below has 12.
    MeshCatalogue::Add("detailed_ball", [] {
        MeshData mesh;
        MeshBuilder(mesh).Sphere({}, 0.5f, 8, 12);
        return mesh;
    });
    MeshCatalogue::AddFar("detailed_ball", [] {
        MeshData mesh;
        MeshBuilder(mesh).Box({}, Vec3(1.0f));
        return mesh;
    });
    GameObject& eye = GameObject::Create("Camera");
    eye.SetTag(kMainCameraTag);
    eye.transform().SetPosition({0.0f, 0.0f, -5.0f});
    eye.AddComponent<Camera>();
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0.0f, 0.0f, -3.8f}); // about 23 pixels in radius
    ball.AddComponent<MeshRenderer>("detailed_ball", MakeMaterial("Red", {1.0f, 0.0f, 0.0f, 1.0f}));
    runtime_.Frame();
    render::SceneRenderer renderer;
    const int near = renderer.Draw(kSize, kSize).triangles;
    // No frame runs after the move, so Draw has to read the transform as it stands now.
    ball.transform().SetPosition({0.0f, 0.0f, 200.0f}); // under a pixel across at this size
    const int far = renderer.Draw(kSize, kSize).triangles;
    // Taking the difference cancels anything else that both draws might count.
    EXPECT_EQ(near - far, 168 - 12) << "the 168-triangle ball near, its 12-triangle far shape far away";
}

// At a lower render scale the scene is stretched over the whole frame, in place, while the screen UI is drawn at
// full size over it: the mark's pixels and the frame's corners match the full-size frame's.
TEST_F(RenderPixels, AScaledSceneFillsTheFrameUnderFullSizeUi) {
    BuildScene();
    runtime_.Frame();
    render::SceneRenderer renderer(gl_->IsGles());
    renderer.Draw(kSize, kSize);
    const std::vector<unsigned char> full = renderer.ReadPixels(kSize, kSize);
    // A frame of another colour first, so any part the stretched scene leaves uncovered shows.
    Camera::Main()->backgroundColor = {1.0f, 0.0f, 1.0f, 1.0f};
    // This magenta frame is never read. It only fills the target, and the real background is put
    // back before the scaled draw, so leftover magenta would show up in the edge checks.
    renderer.Draw(kSize, kSize);
    Camera::Main()->backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    // At 0.5 the scene is drawn at 32 by 32 and stretched to 64 by 64.
    renderer.SetRenderScale(0.5);
    renderer.Draw(kSize, kSize);
    const std::vector<unsigned char> scaled = renderer.ReadPixels(kSize, kSize);

    // Walks all four sides at once, because a stretch that is off by a pixel would leave a strip
    // along one of them. The cube and disc samples after it use the same spots as at full size and
    // so catch a shifted picture.
    for (int k = 0; k < kSize; ++k)
        for (const auto& [x, y] : {std::pair{k, 0}, {k, kSize - 1}, {0, k}, {kSize - 1, k}})
            ASSERT_TRUE(Near(PixelAt(scaled, x, y), {51, 102, 153})) << "edge pixel " << x << "," << y;
    const Rgb cube = PixelAt(scaled, kSize / 2, kSize / 2);
    EXPECT_TRUE(cube.r > 100 && cube.g < cube.r / 2) << "the cube stays in the middle";
    const Rgb disc = PixelAt(scaled, 52, kSize / 2);
    EXPECT_TRUE(disc.g > 100 && disc.r < disc.g / 2) << "the disc stays where it was";
    // The 10-pixel mark and a ring around it: a UI drawn at half size and stretched would blur its edges.
    for (int y = kSize / 2 - 24 - 7; y <= kSize / 2 - 24 + 7; ++y)
        for (int x = kSize / 2 - 7; x <= kSize / 2 + 7; ++x)
            ASSERT_TRUE(Near(PixelAt(scaled, x, y), PixelAt(full, x, y))) << "UI pixel " << x << "," << y;
    EXPECT_DOUBLE_EQ(renderer.RenderScale(), 0.5);
    // A scale below the lower limit is raised to it rather than refused.
    renderer.SetRenderScale(0.01);
    EXPECT_DOUBLE_EQ(renderer.RenderScale(), render::kLeastRenderScale);
}
