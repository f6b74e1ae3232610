// Every screen of the game as a player sees it, drawn off screen at a phone's sizes: pictures that show
// something, texts that fit their boxes on the screen, and the exit panel above every other panel.

#include "content/Scenes.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteCatalogue.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "render/OffscreenContext.h"
#include "render/SceneRenderer.h"
#include "render/UiText.h"
#include "run/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>

using namespace platform;

namespace {

constexpr float kSmallestGlyphPixels = 9.0f;
// Largest spread within one colour channel that still counts as a single flat colour: 100 to 112
// is uniform, 100 to 113 is not.
constexpr int kUniformRange = 12;
constexpr float kSmallestChecked = 16.0f;

struct Size {
    int width, height;
};
// 9:16, 9:19.5 and a 3:4 tablet; the context is made at the largest.
constexpr std::array<Size, 3> kPhones{{{540, 960}, {1080, 2340}, {768, 1024}}};

// The panels a player can have open, one at a time; the menu is what shows with none open.
const std::set<std::string_view> kPanels{
    "ui_Store",      "ui_levelFail", "ui_tutorialSwipe", "ui_BonusPlayUI", "ui_winMultiplier",    "ui_unlockShape",
    "ui_claimDonut", "ui_exitPanel", "ui_SettingPanel",  "ui_DrawPanel",   "ui_dailyRewardPanel", "ui_NoInternetPanel"};

// Tracks the lowest and highest red, green and blue inside the rectangle, leaving out alpha and a
// two-pixel border so that neighbouring pixels at the edges don't count. The area is clamped to
// the screen. With no pixels left, low stays 255 and high 0, so the spread is -255 and the answer
// is true: an image wholly off the screen counts as uniform.
bool IsUniform(const std::vector<unsigned char>& rgba, Size screen, const Rect& rect) {
    const int x0 = std::max(0, static_cast<int>(rect.min.x) + 2);
    const int x1 = std::min(screen.width, static_cast<int>(rect.Max().x) - 2);
    const int y0 = std::max(0, static_cast<int>(rect.min.y) + 2);
    const int y1 = std::min(screen.height, static_cast<int>(rect.Max().y) - 2);
    std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Pixels run top row first; rectangles count from the bottom.
            const std::size_t at = (static_cast<std::size_t>(screen.height - 1 - y) * screen.width + x) * 4;
            for (std::size_t c = 0; c < 3; ++c) {
                low[c] = std::min<int>(low[c], rgba[at + c]);
                high[c] = std::max<int>(high[c], rgba[at + c]);
            }
        }
    for (std::size_t c = 0; c < 3; ++c)
        if (high[c] - low[c] > kUniformRange) return false;
    return true;
}

class ScreenLook : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            gl_ = std::make_unique<render::OffscreenContext>(kPhones[1].width, kPhones[1].height);
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << "no offscreen GL context on this machine: " << e.what();
        }
        InstallScenes(runtime_, {});
        runtime_.scenes().LoadScene(kGameScene);
        runtime_.RunFrames(10);
        ASSERT_TRUE(GameManager::inst);
        renderer_ = std::make_unique<render::SceneRenderer>(gl_->IsGles());
    }
    // Draw changes the global Screen size, so the size saved when the fixture was built is put
    // back for later tests.
    void TearDown() override { Screen::SetSize(width_, height_); }

    // Only `open` of the panels shows (none: the menu).
    void Show(std::string_view open) {
        // An empty name matches no field, so the menu case switches all of kPanels off. Fields
        // outside kPanels keep their state.
        for (const auto& [name, object] : GameManager::inst->ScreenFields())
            if (kPanels.contains(name) && object) object->SetActive(name == open);
        runtime_.Frame();
    }

    // The size is set before the frame so that the layout it produces is the one drawn. Rectangles
    // asked of UiSystem afterwards therefore match the returned pixels, until the size changes or
    // another frame runs.
    std::vector<unsigned char> Draw(Size screen) {
        Screen::SetSize(screen.width, screen.height);
        runtime_.Frame();
        renderer_->Draw(screen.width, screen.height);
        return renderer_->ReadPixels(screen.width, screen.height);
    }

    // What the open panel shows, or with none open everything on the game's canvas.
    template <class T> std::vector<T*> Shown(std::string_view open) {
        // Starts from the topmost object above the level menu and narrows to the panel once its
        // field is found. A name with no matching field keeps the whole hierarchy.
        GameObject* root = &GameManager::inst->ui_levelMenu->transform().Root().gameObject();
        for (const auto& [name, object] : GameManager::inst->ScreenFields())
            if (name == open && object) root = object.Get();
        std::vector<T*> shown;
        for (T* component : root->GetComponentsInChildren<T>())
            if (component->Enabled()) shown.push_back(component);
        return shown;
    }

    void CheckScreen(std::string_view open, Size screen) {
        const std::string screenName = open.empty() ? "menu" : std::string(open);
        const std::vector<unsigned char> pixels = Draw(screen);
        UiSystem& ui = UiSystem::Get();
        // Half a pixel of tolerance on each side: on a 540 by 960 screen it runs from -0.5 to
        // 540.5 across and 960.5 up.
        const Rect whole{{-0.5f, -0.5f}, {screen.width + 1.0f, screen.height + 1.0f}};
        for (Image* image : Shown<Image>(open)) {
            SCOPED_TRACE(screenName + " " + image->gameObject().Name());
            const std::optional<Rect> rect = ui.ScreenRect(*image->GetComponent<RectTransform>());
            if (!rect || image->color.w <= 0.0f) continue;
            const Vec2 size = rect->size;
            // An image with no sprite is skipped when tinted, since a flat colour block is uniform
            // by nature. A white one is kept, and passes the check below only if something else
            // drawn in its area breaks up the flat colour.
            const bool white = image->sprite.empty() && image->color == Vec4(1.0f);
            if (image->sprite.empty() && !white) continue;
            if (!image->sprite.empty()) {
                EXPECT_TRUE(SpriteCatalogue::Find(image->sprite)) << image->sprite;
            }
            if (size.x < kSmallestChecked || size.y < kSmallestChecked) continue;
            EXPECT_FALSE(IsUniform(pixels, screen, *rect)) << "draws as a uniform block: " << image->sprite;
        }
        for (Text* text : Shown<Text>(open)) {
            if (text->text.empty() || !Canvas::Of(text->gameObject())) continue;
            SCOPED_TRACE(screenName + " " + text->gameObject().Name() + " \"" + text->text + "\"");
            const auto& rect = *text->GetComponent<RectTransform>();
            const Vec2 box = rect.Size();
            // Size and extent are worked out in the canvas's own units, the same as the box; only
            // the legibility check multiplies by the screen scale. A drawn size of 18 at scale 0.5
            // gives 9 pixels and just passes.
            const float drawn = render::UiTextSize(*text, 1.0f, box);
            const Vec2 extent = render::LayoutExtent(render::LayOutUiText(*text, 1.0f, box),
                                                     render::FaceForSize(text->fontSize), drawn);
            EXPECT_LE(extent.x, box.x + 0.5f);
            EXPECT_LE(extent.y, box.y + 0.5f);
            const float scale = Canvas::RootOf(text->gameObject())->ScreenScale();
            EXPECT_GE(drawn * scale, kSmallestGlyphPixels) << "too small to read";
            const std::optional<Rect> onScreen = ui.ScreenRect(const_cast<RectTransform&>(rect));
            ASSERT_TRUE(onScreen);
            EXPECT_TRUE(whole.Contains(onScreen->min) && whole.Contains(onScreen->Max())) << "cut by the screen's edge";
        }
    }

    // Declared before the renderer because members are destroyed in reverse order: the context
    // must outlive the renderer that draws with it.
    std::unique_ptr<render::OffscreenContext> gl_;
    int width_ = Screen::Width(), height_ = Screen::Height();
    Runtime runtime_;
    std::unique_ptr<render::SceneRenderer> renderer_;
};

// Thirteen screens, the menu and twelve panels, at three sizes and once more with larger text: 52
// passes. Show comes before CheckScreen, which draws whatever is active.
TEST_F(ScreenLook, EveryScreenShowsPicturesAndFitsItsTextsAtPhoneSizes) {
    std::vector<std::string_view> screens{""};
    screens.insert(screens.end(), kPanels.begin(), kPanels.end());
    for (const Size phone : kPhones)
        for (const std::string_view screen : screens) {
            Show(screen);
            CheckScreen(screen, phone);
        }
    // The larger-text option on the smallest phone.
    UiSystem::Get().textScale = 1.25f;
    for (const std::string_view screen : screens) {
        Show(screen);
        CheckScreen(screen, kPhones[0]);
    }
}

// Opens the exit panel over the daily reward panel and checks the order twice: by which button a
// click at the centre reaches, and by the colour that ends up on the screen.
TEST_F(ScreenLook, TheExitPanelIsAboveEveryOtherPanel) {
    Show("ui_dailyRewardPanel");
    GameManager::inst->ui_exitPanel->SetActive(true);
    runtime_.Frame();
    const Size phone = kPhones[0];
    const std::vector<unsigned char> pixels = Draw(phone);
    for (const char* name : {"Stay", "Leave"}) {
        SCOPED_TRACE(name);
        GameObject* control = nullptr;
        for (RectTransform* rect : GameManager::inst->ui_exitPanel->GetComponentsInChildren<RectTransform>())
            if (rect->gameObject().Name() == name) control = &rect->gameObject();
        ASSERT_TRUE(control);
        const Vec2 centre = UiSystem::Get().ScreenRect(*control->GetComponent<RectTransform>())->Center();
        EXPECT_EQ(UiSystem::Get().ButtonAt(centre), control->GetComponent<Button>()) << "takes the click";
        // Index of the red byte 20 pixels below the control's centre, with rows counted from the
        // top and four bytes a pixel. On the 960-high phone, a centre at y 500 samples row 959 -
        // 480 = 479.
        const std::size_t at =
            (static_cast<std::size_t>(phone.height - 1 - static_cast<int>(centre.y - 20.0f)) * phone.width +
             static_cast<std::size_t>(centre.x)) *
            4;
        const Vec4 colour = control->GetComponent<Image>()->color;
        EXPECT_NEAR(pixels[at], colour.x * 255.0f, 12.0f) << "drawn undimmed, over the daily panel";
    }
}

} // namespace
