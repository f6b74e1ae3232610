/*
 * Exercises the UI layer: how rectangles follow from anchors, pivots and canvas scale, how clicks
 * and pointer events find a button, and how a slider limits and reports its value. Tests on the
 * fixture build a small object tree, set a screen size where it matters, then either query
 * UiSystem directly or run frames and read positions back from the transforms. Screen, Input and
 * UiSystem are reached through static access, while each fixture instance brings its own Runtime.
 * Expected rectangles are in screen pixels with y growing upwards.
 */
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// GoogleTest builds a new fixture for each test, so each body starts with a newly constructed
// Runtime. Members are built in declaration order, so that Runtime exists before UiSystem::Get()
// is called.
struct UiTest : ::testing::Test {
    Runtime runtime;
    UiSystem& ui = UiSystem::Get();

    // Matching is left at its default, so a test that depends on the scale either sets
    // matchWidthOrHeight itself or uses a 1080x1920 screen, where width and height both give scale
    // 1.
    static Canvas& MakeCanvas(const std::string& name, int sortOrder = 0) {
        RectTransform& rect = RectTransform::Create(name, nullptr);
        Canvas& canvas = rect.gameObject().AddComponent<Canvas>();
        canvas.referenceResolution = {1080.0f, 1920.0f};
        canvas.sortOrder = sortOrder;
        return canvas;
    }
    // A button filling the given screen-canvas rectangle, with a raycast image as a real one has.
    static Button& MakeButton(const std::string& name, Transform& parent, std::vector<std::string>& clicks) {
        // Anchors and pivot stay at their centred defaults: under a canvas on a 1080x1920 screen
        // the button covers x 340 to 740 and y 860 to 1060.
        RectTransform& rect = RectTransform::Create(name, &parent, {400.0f, 200.0f});
        rect.gameObject().AddComponent<Image>();
        Button& button = rect.gameObject().AddComponent<Button>();
        // The name is copied into the listener but the vector is held by reference, so it must
        // outlive any click on the button.
        button.AddListener([&clicks, name] { clicks.push_back(name); });
        return button;
    }
    static void ExpectRect(const std::optional<Rect>& actual, const Rect& expected, const std::string& what) {
        // A failed ASSERT leaves only this helper, which keeps the lines below from reading an
        // empty optional; the calling test carries on.
        ASSERT_TRUE(actual) << what;
        EXPECT_NEAR(actual->min.x, expected.min.x, 1e-3f) << what;
        EXPECT_NEAR(actual->min.y, expected.min.y, 1e-3f) << what;
        EXPECT_NEAR(actual->size.x, expected.size.x, 1e-3f) << what;
        EXPECT_NEAR(actual->size.y, expected.size.y, 1e-3f) << what;
    }
};

TEST(ScreenTest, ANewRuntimeStartsAtTheHeadlessSize) {
    {
        // The inner scope destroys this runtime before the second one is built. The size is static
        // state, so the expectations below hold only if it is reset along the way.
        Runtime first;
        Screen::SetSize(1080, 1920);
    }
    Runtime second;
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
}

TEST_F(UiTest, AnchorsAndPivotsLayOutAgainstTheReferenceResolutionOnTwoScreens) {
    Canvas& canvas = MakeCanvas("Canvas");
    canvas.matchWidthOrHeight = 0.0f; // scale by width
    Transform& root = canvas.transform();

    RectTransform& coins = RectTransform::Create("Coins", &root, {200.0f, 100.0f}); // top right corner
    // Both anchors on the corner make the size absolute. In canvas units at 1080x1920 the pivot
    // lands at (1060, 1890), so the lower left corner is (860, 1790); at half scale that is (430,
    // 895).
    coins.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    coins.pivot = {1.0f, 1.0f};
    coins.anchoredPosition = {-20.0f, -30.0f};
    RectTransform& bar = RectTransform::Create("Bar", &root, {-100.0f, 40.0f}); // across the bottom, 50 in
    // Where anchors are apart, the size is added to the span between them: 1080 - 100 = 980 wide.
    // The anchors share one y, so 40 is the plain height. The bottom centre pivot at (540, 10)
    // puts the left edge at 50.
    bar.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    bar.pivot = {0.5f, 0.0f};
    bar.anchoredPosition = {0.0f, 10.0f};
    RectTransform& fill = RectTransform::Create("Fill", &bar.transform(), {0.0f, 0.0f}); // left half of the bar
    // A zero size leaves exactly the anchor span: half of the bar's 980 by its full height of 40.
    fill.SetAnchors({0.0f, 0.0f}, {0.5f, 1.0f});
    fill.pivot = {0.0f, 0.5f};
    RectTransform& icon = RectTransform::Create("Icon", &coins.transform(), {50.0f, 50.0f}); // centre of Coins
    // The default anchors refer to the parent's centre. On the taller screen Coins is centred at
    // (960, 2320), so the icon is centred at (970, 2320) and starts at (945, 2295).
    icon.anchoredPosition = {10.0f, 0.0f};

    struct Case {
        int width, height;
        Rect coins, bar, fill, icon;
    };
    const Case cases[] = {
        // Half the reference: every canvas unit is half a pixel.
        {540, 960, {{430, 895}, {100, 50}}, {{25, 5}, {490, 20}}, {{25, 5}, {245, 20}}, {{472.5f, 907.5f}, {25, 25}}},
        // Reference width on a taller screen: same widths, more height, the corner follows the top.
        {1080, 2400, {{860, 2270}, {200, 100}}, {{50, 10}, {980, 40}}, {{50, 10}, {490, 40}}, {{945, 2295}, {50, 50}}},
    };
    for (const Case& c : cases) {
        // No frame runs between the resize and the queries, so ScreenRect has to work from the
        // current screen size rather than from an earlier layout.
        Screen::SetSize(c.width, c.height);
        const std::string screen = std::to_string(c.width) + "x" + std::to_string(c.height);
        ExpectRect(ui.ScreenRect(coins), c.coins, "Coins on " + screen);
        ExpectRect(ui.ScreenRect(bar), c.bar, "Bar on " + screen);
        ExpectRect(ui.ScreenRect(fill), c.fill, "Fill on " + screen);
        ExpectRect(ui.ScreenRect(icon), c.icon, "Icon on " + screen);
    }
}

TEST_F(UiTest, MatchingHeightScalesByTheScreenHeight) {
    Canvas& canvas = MakeCanvas("Canvas");
    canvas.matchWidthOrHeight = 1.0f;
    Screen::SetSize(1080, 960);
    // Only the height counts here: 960 / 1920 = 0.5, although the width alone would give 1.
    EXPECT_FLOAT_EQ(canvas.ScreenScale(), 0.5f);
    canvas.matchWidthOrHeight = 0.5f; // halfway on a log scale: sqrt(1 * 0.5)
    EXPECT_NEAR(canvas.ScreenScale(), 0.70710678f, 1e-5f);
    RectTransform& full = RectTransform::Create("Full", &canvas.transform(), {0.0f, 0.0f});
    full.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // At scale 0.7071 the canvas is about 1527 by 1358 units, matching neither reference side, yet
    // a fully stretched element must still come out as the whole screen.
    ExpectRect(ui.ScreenRect(full), {{0, 0}, {1080, 960}}, "stretched over the screen");
}

TEST_F(UiTest, TheTransformAndTheAnchoredPositionFollowEachOther) {
    Canvas& canvas = MakeCanvas("Canvas");
    Screen::SetSize(1080, 1920);
    RectTransform& pointer = RectTransform::Create("Pointer", &canvas.transform(), {40.0f, 40.0f});
    pointer.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    pointer.anchoredPosition = {450.0f, 0.0f};
    runtime.Frame();
    // The anchor is the middle of the left edge, (0, 960), and the scale is 1, so an offset of 450
    // gives x = 450.
    EXPECT_EQ(pointer.transform().Position(), Vec3(450.0f, 960.0f, 0.0f));

    pointer.transform().SetPosition({600.0f, 1000.0f, 0.0f}); // a world move carries the anchored position along
    // Read without a frame in between, so the method itself must account for the moved transform:
    // (600, 1000) less the anchor point (0, 960) is (600, 40).
    EXPECT_EQ(pointer.AnchoredPosition(), Vec2(600.0f, 40.0f));
    // Writing the field after a world move must win at the next layout: (0 + 130, 960 - 10).
    pointer.anchoredPosition = {130.0f, -10.0f};
    runtime.Frame();
    EXPECT_EQ(pointer.transform().Position(), Vec3(130.0f, 950.0f, 0.0f));
}

// The layout keeps what it found in a canvas's tree from frame to frame: each change of the tree shows next frame.
TEST_F(UiTest, TheFramesLayoutFollowsElementsAddedShownAndMovedBetweenCanvases) {
    Canvas& canvas = MakeCanvas("Canvas");
    Screen::SetSize(1080, 1920);
    RectTransform& panel = RectTransform::Create("Panel", &canvas.transform(), {200.0f, 100.0f});
    panel.anchoredPosition = {100.0f, 0.0f};
    RectTransform& other = RectTransform::Create("Other", nullptr, {10.0f, 4.0f});
    other.gameObject().AddComponent<Canvas>().mode = CanvasMode::World;
    runtime.Frame();
    EXPECT_EQ(panel.transform().Position(), Vec3(640.0f, 960.0f, 0.0f));

    RectTransform& badge = RectTransform::Create("Badge", &panel.transform(), {20.0f, 20.0f});
    // The panel is centred at (640, 960) and measures 200 by 100, which puts this corner at (740,
    // 1010).
    badge.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f}); // the panel's top right corner
    runtime.Frame();
    EXPECT_EQ(badge.transform().Position(), Vec3(740.0f, 1010.0f, 0.0f)) << "added";

    badge.gameObject().SetActive(false);
    runtime.Frame();
    // Changed while the badge is hidden, so the frame after it is shown must use the new offset
    // and not the position from before.
    badge.anchoredPosition = {10.0f, 0.0f};
    badge.gameObject().SetActive(true);
    runtime.Frame();
    EXPECT_EQ(badge.transform().Position(), Vec3(750.0f, 1010.0f, 0.0f)) << "shown again";

    // Passing false keeps the local layout values instead of the world position. The same corner
    // anchor and offset then apply to a 10 by 4 canvas around the origin: (5 + 10, 2 + 0).
    badge.transform().SetParent(&other.transform(), false);
    runtime.Frame();
    EXPECT_EQ(badge.transform().Position(), Vec3(15.0f, 2.0f, 0.0f)) << "moved to the world canvas";
    badge.transform().SetParent(&panel.transform(), false);
    runtime.Frame();
    EXPECT_EQ(badge.transform().Position(), Vec3(750.0f, 1010.0f, 0.0f)) << "moved back";

    Destroy(badge.gameObject());
    // Two frames run after Destroy, so the panel must hold its place both while the badge is being
    // removed and afterwards.
    runtime.Frame();
    runtime.Frame();
    EXPECT_EQ(panel.transform().Position(), Vec3(640.0f, 960.0f, 0.0f)) << "laid out without the destroyed element";
}

TEST_F(UiTest, AWorldCanvasSitsAtItsTransformAndReachesTheScreenThroughAProjection) {
    GameObject& head = GameObject::Create("Head");
    head.transform().SetPosition({0.0f, 0.0f, 50.0f});
    RectTransform& canvasRect = RectTransform::Create("Canvas", &head.transform(), {10.0f, 4.0f});
    canvasRect.gameObject().AddComponent<Canvas>().mode = CanvasMode::World;
    canvasRect.anchoredPosition = {1.0f, 1.0f};
    RectTransform& frame = RectTransform::Create("Frame", &canvasRect.transform(), {2.0f, 1.0f});
    frame.anchoredPosition = {-3.5f, 1.5f};
    runtime.Frame();
    // The offsets add up from the head at z = 50: x is 1 - 3.5 and y is 1 + 1.5.
    EXPECT_EQ(frame.transform().Position(), Vec3(-2.5f, 2.5f, 50.0f));
    // With no projection set, a world canvas has no screen rectangle, and the result is empty
    // rather than a guess.
    EXPECT_FALSE(ui.ScreenRect(frame));

    // This projection drops z and multiplies by 100. The frame spans x -3.5 to -1.5 and y 2 to 3,
    // hence a corner at (-350, 200) and a size of 200 by 100.
    ui.SetWorldToScreen([](const Vec3& world) { return std::optional<Vec2>(Vec2(world) * 100.0f); });
    ExpectRect(ui.ScreenRect(frame), {{-350, 200}, {200, 100}}, "projected frame");
}

TEST_F(UiTest, AClickReachesTheTopmostButtonThatCanTakeIt) {
    Screen::SetSize(1080, 1920);
    std::vector<std::string> clicks;
    Canvas& low = MakeCanvas("Game UI", 0);
    Canvas& high = MakeCanvas("Popup UI", 5);
    Button& store = MakeButton("Store", low.transform(), clicks);
    Button& later = MakeButton("Later", low.transform(), clicks);  // drawn over Store
    Button& popup = MakeButton("Popup", high.transform(), clicks); // a higher canvas, made earlier in the scene?
    high.transform().SetSiblingIndex(0);                           // ...yes: the sort order still wins
    const Vec2 centre{540.0f, 960.0f};

    EXPECT_TRUE(ui.ClickAt(centre));
    // A button that cannot be used does not swallow the click: its image is still there, yet the
    // click falls through to the next button below. The following steps take out Later and Store
    // by other means, a hidden object and a disabled component.
    popup.interactable = false;
    EXPECT_TRUE(ui.ClickAt(centre));
    later.gameObject().SetActive(false);
    EXPECT_TRUE(ui.ClickAt(centre));
    store.SetEnabled(false);
    EXPECT_FALSE(ui.ClickAt(centre));
    EXPECT_FALSE(ui.ClickAt({10.0f, 10.0f})); // nothing there
    EXPECT_EQ(clicks, (std::vector<std::string>{"Popup", "Later", "Store"}));

    // A plain raycast image over the buttons (a modal panel) stops the click; an icon inside a button passes it on.
    store.SetEnabled(true);
    RectTransform& icon = RectTransform::Create("Icon", &store.transform(), {50.0f, 50.0f});
    icon.gameObject().AddComponent<Image>();
    // Popup is still not interactable and Later is still hidden, so Store is the only candidate.
    // The icon has no button of its own, and the hit passes to the parent's.
    EXPECT_EQ(ui.ButtonAt(centre), &store);
    RectTransform& shade = RectTransform::Create("Shade", &low.transform(), {1080.0f, 1920.0f});
    Image& shadeImage = shade.gameObject().AddComponent<Image>();
    EXPECT_EQ(ui.ButtonAt(centre), nullptr);
    shadeImage.raycastTarget = false;
    EXPECT_EQ(ui.ButtonAt(centre), &store);
}

TEST_F(UiTest, ADirectClickNeedsAnActiveInteractableButtonAndRunsEveryActionGuarded) {
    std::vector<std::string> clicks;
    Canvas& canvas = MakeCanvas("Canvas");
    Button& revive = MakeButton("Revive", canvas.transform(), clicks);
    // The throwing action goes in front of the recording one, so the recorded name shows that
    // later actions still run after a failure, and the click still counts as done.
    revive.onClick.insert(revive.onClick.begin(), [] { throw std::out_of_range("no child 1"); });

    EXPECT_TRUE(UiSystem::Click(revive));
    EXPECT_EQ(clicks, std::vector<std::string>{"Revive"});
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "no child 1"));

    revive.interactable = false;
    EXPECT_FALSE(UiSystem::Click(revive));
    revive.interactable = true;
    // The button's own object stays active; switching off its parent canvas is enough to refuse
    // the click.
    canvas.gameObject().SetActive(false);
    EXPECT_FALSE(UiSystem::Click(revive));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiTest, APointerPressAndReleaseOverTheSameButtonClicksIt) {
    Screen::SetSize(1080, 1920);
    std::vector<std::string> clicks;
    Canvas& canvas = MakeCanvas("Canvas");
    MakeButton("Play", canvas.transform(), clicks);
    Input& input = Input::Get();

    input.FeedPointerDown({540.0f, 960.0f});
    // Released at another point, but still inside the button's 340 to 740 by 860 to 1060, so a
    // small movement does not cancel the click. Both events are fed before the first frame runs.
    input.FeedPointerUp({560.0f, 950.0f});
    runtime.RunFrames(2);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});

    input.FeedPointerDown({540.0f, 960.0f}); // dragged off the button before release
    runtime.Frame();
    input.FeedPointerMove({100.0f, 100.0f});
    input.FeedPointerUp({100.0f, 100.0f});
    runtime.RunFrames(2);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiTest, ASliderKeepsItsValueInRangeAndReportsChanges) {
    Slider& bar = GameObject::Create("Progress").AddComponent<Slider>();
    std::vector<float> seen;
    bar.onValueChanged.push_back([&](float value) { seen.push_back(value); });
    bar.SetValue(0.25f);
    bar.SetValue(0.25f); // no change, no report
    // Clamped to the default maximum of 1, which is the value reported.
    bar.SetValue(7.0f);
    // Not a number must cause no report: the list below holds nothing after 1.
    bar.SetValue(std::nanf(""));
    bar.SetValueWithoutNotify(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_EQ(bar.Value(), 0.5f);
    bar.minValue = 0.0f;
    bar.maxValue = 10.0f;
    bar.wholeNumbers = true;
    // 0.44 of the range 0 to 10 is 4.4, which whole numbers round to 4.
    bar.SetNormalizedValue(0.44f);
    EXPECT_EQ(bar.Value(), 4.0f);
}

} // namespace
} // namespace platform
