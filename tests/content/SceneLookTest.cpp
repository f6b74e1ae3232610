/*
 * Checks how the built scenes look and react: meshes, palette colours, sprites, calendar days,
 * display options, side props, gate signs and the stack of multiplier boxes. Some tests load whole
 * scenes and search them with EveryComponent, which also finds inactive objects; others build a
 * few objects in an empty runtime and step it by frames or seconds. A runtime has to exist before
 * objects are created, and the scenes have to be installed before one is loaded. CounterOvershoot
 * measures the cash counter's punch, so the display options test can compare full with reduced
 * motion.
 */
#include "camera/CameraShake.h"
#include "content/BoxStack.h"
#include "content/CalendarDays.h"
#include "content/DisplayOptions.h"
#include "content/FinishAreas.h"
#include "content/GameMeshes.h"
#include "content/GameSprites.h"
#include "content/Palette.h"
#include "content/SceneMaterials.h"
#include "content/Scenes.h"
#include "content/SideProps.h"
#include "content/SignFade.h"
#include "data/StoredKeys.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshCatalogue.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "run/SnakeController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

using namespace platform;

namespace {

// Components of every object of the loaded scenes, the inactive ones too.
template <class T> std::vector<T*> EveryComponent() {
    std::vector<T*> found;
    // Roots are handles, and one that no longer resolves to an object is passed over.
    for (const Handle root : World::current->Roots())
        if (GameObject* object = World::current->Resolve(root))
            for (T* component : object->GetComponentsInChildren<T>(true))
                found.push_back(component);
    return found;
}

// How far past its size the cash counter swells in the punch of one change of the run's cash.
float CounterOvershoot(Runtime& runtime) {
    // Starts a punch with UpdateScore, keeps the largest x scale seen over the next 40 frames and
    // subtracts the resting scale of 1, so a peak of 1.6 gives 0.6. The frames run also carry the
    // punch along, so a second call does not start in the middle of the first.
    SnakeController& chain = *World::current->FindObjectOfType<SnakeController>();
    Transform& counter = chain.m_cashText->transform();
    chain.UpdateScore(SnakeController::m_cash);
    float peak = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        runtime.RunFrames(1);
        peak = std::max(peak, counter.LocalScale().x);
    }
    return peak - 1.0f;
}

} // namespace

TEST(SceneLook, EveryMeshRendererOfEveryBuiltSceneNamesAKnownMesh) {
    Runtime runtime;
    InstallScenes(runtime, {});
    for (const int scene : {kSplashScene, kGameScene, kRestartScene}) {
        runtime.scenes().LoadScene(scene);
        runtime.RunFrames(10);
        // A set, so that copies of one object with the same name and mesh are reported once for
        // each scene.
        std::set<std::string> unknown;
        int renderers = 0;
        for (const MeshRenderer* mesh : EveryComponent<MeshRenderer>()) {
            ++renderers;
            if (!MeshCatalogue::Knows(mesh->mesh)) unknown.insert(mesh->gameObject().Name() + ": " + mesh->mesh);
        }
        for (const SkinnedMesh* skin : EveryComponent<SkinnedMesh>())
            if (!MeshCatalogue::Knows(skin->mesh)) unknown.insert(skin->gameObject().Name() + ": " + skin->mesh);
        for (const std::string& name : unknown)
            ADD_FAILURE() << "scene " << scene << " draws an unknown mesh at " << name;
        // Without a lower bound the test would also pass on a game scene that had drawn nothing.
        if (scene == kGameScene) {
            EXPECT_GT(renderers, 100);
        }
    }
}

TEST(SceneLook, PaletteColoursAreReadAsHexAndAnythingElseIsRefused) {
    // Each pair of digits is one channel out of 255, so 80 gives 128 / 255. Six digits leave the
    // alpha at 1, and a fourth pair sets it.
    EXPECT_EQ(ParseHexColour("#FF8000"), (Vec4{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(ParseHexColour("#00000080")->w, 128.0f / 255.0f);
    // Among these are a missing hash, too few digits, a letter past F, a trailing space and a
    // minus sign, which number parsers such as strtol would accept.
    for (const char* bad : {"", "FF8000", "#FF80", "#GG8000", "#FF8000 ", "#-F8000"})
        EXPECT_FALSE(ParseHexColour(bad)) << bad;
    const Palette palette = Palette::Load();
    EXPECT_TRUE(palette.Has("Floor"));
    EXPECT_TRUE(palette.Has("Dounut_Star_Glaze"));
}

TEST(SceneLook, CalendarDaysTickTheClaimedAndLightTodayOnlyWhileItCanBeClaimed) {
    using Day = CalendarDays::Day;
    // Days count from 0 and next is the day whose turn it is. A day before next is claimed whether
    // or not a claim is open; next itself is today while it can be claimed and later otherwise;
    // days after it are later. With next at 2, day 1 is claimed and day 5 is later.
    struct Case {
        int day, next;
        bool canClaim;
        Day expected;
    };
    for (const Case& c : {Case{0, 2, true, Day::Claimed}, Case{1, 2, false, Day::Claimed}, Case{2, 2, true, Day::Today},
                          Case{2, 2, false, Day::Later}, Case{5, 2, true, Day::Later}, Case{0, 0, true, Day::Today}})
        EXPECT_EQ(CalendarDays::StateOf(c.day, c.next, c.canClaim), c.expected) << c.day << " " << c.next;
}

TEST(SceneLook, DisplayOptionsAreStoredAndCalmTheShakeAndPunchesAndEnlargeTheText) {
    Runtime runtime;
    InstallScenes(runtime, {});
    runtime.scenes().LoadScene(kGameScene);
    runtime.RunFrames(10);
    // The settings panel, and the options on it, stay hidden until opened.
    const std::vector<DisplayOptions*> found = EveryComponent<DisplayOptions>();
    ASSERT_EQ(found.size(), 1u);
    DisplayOptions* options = found.front();
    // Measured before an option changes, as the reference for the softer punch. It has to exceed
    // 0.5, or the tolerance of 0.02 further down would say little about the ratio.
    const float fullPunch = CounterOvershoot(runtime);
    ASSERT_GT(fullPunch, 0.5f);
    // The toggles are called by name on the object here and directly further down, so both ways in
    // are covered.
    ASSERT_TRUE(Operations::Call(options->gameObject(), "DisplayOptions.ToggleReducedMotion"));
    ASSERT_TRUE(Operations::Call(options->gameObject(), "DisplayOptions.ToggleLargeText"));
    EXPECT_EQ(Keys::ReducedMotion.Get(), 1);
    EXPECT_EQ(Keys::LargeText.Get(), 1);
    EXPECT_FLOAT_EQ(UiSystem::Get().textScale, DisplayOptions::kLargeTextScale);
    CameraShake& shake = *World::current->FindObjectOfType<CameraShake>();
    shake.BigShake();
    EXPECT_EQ(shake.shakeMagnitude, 0.0f) << "no shake with reduced motion";
    EXPECT_NEAR(CounterOvershoot(runtime), fullPunch * DisplayOptions::kReducedPunch, 0.02f) << "softer punches";
    // A second toggle has to undo the stored value as well as the live state, which sits in the
    // static shake flag and the UI system's text scale.
    options->ToggleReducedMotion();
    options->ToggleLargeText();
    EXPECT_EQ(Keys::ReducedMotion.Get(), 0);
    EXPECT_FLOAT_EQ(UiSystem::Get().textScale, 1.0f);
    EXPECT_FALSE(CameraShake::reducedMotion);
}

TEST(SceneLook, AnImageNamingASpriteWithNoPictureIsAnErrorLine) {
    Runtime runtime;
    RegisterGameSprites(Palette::Load());
    GameObject::Create("Known").AddComponent<Image>().sprite = "coin";
    GameObject::Create("Plain").AddComponent<Image>();
    GameObject::Create("Nameless").AddComponent<Image>().sprite = "no_such_sprite";
    // Three images give a count of one: a registered sprite is fine, and an image that names no
    // sprite is a plain one and not an error.
    EXPECT_EQ(ReportUnknownSprites(), 1);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "no_such_sprite"));
}

TEST(SceneLook, SidePropsLineBothSidesUpToTheFinishAndOnlyThoseNearTheCameraShow) {
    Runtime runtime;
    GameObject& eye = GameObject::Create("Eye");
    eye.SetTag(kMainCameraTag);
    eye.AddComponent<Camera>();
    const SceneMaterials materials = SceneMaterials::Make();
    constexpr float kLength = 400.0f;
    GameObject& props = BuildSideProps(GameObject::Create("Level"), kLength, materials);
    // Counts the active props left and right of the track and checks that none lies outside the
    // given stretch of z. The search leaves inactive objects out, so a prop that was wrongly left
    // on is what raises the outside count.
    const auto shown = [&props](float nearZ, float farZ) {
        int left = 0, right = 0, outside = 0;
        for (const MeshRenderer* prop : props.GetComponentsInChildren<MeshRenderer>()) {
            const Vec3 at = prop->transform().Position();
            EXPECT_GT(std::abs(at.x), 6.0f) << "off the track";
            EXPECT_LT(at.z, kLength - kFinishAreaLength) << "clear of the finish";
            if (at.z < nearZ || at.z > farZ) ++outside;
            (at.x < 0.0f ? left : right) += 1;
        }
        EXPECT_EQ(outside, 0) << "only props near the camera are active";
        return std::pair{left, right};
    };
    runtime.Frame();
    const auto [left, right] = shown(-10.0f, 130.0f);
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
    eye.transform().SetPosition({0.0f, 10.0f, 200.0f});
    runtime.Frame();
    const auto [laterLeft, laterRight] = shown(190.0f, kLength);
    EXPECT_GT(laterLeft + laterRight, 5) << "the props ahead came on as the camera moved";
    // Short steps, long jumps and steps back: each time exactly the props within reach are on.
    const auto& near = *props.GetComponent<NearbyProps>();
    // The steps start from z 200: 205 is a short step, 330 a jump ahead and 60 a jump back, while
    // -200 lies before the track and 600 past its end. An update that only looked at props next to
    // the last window would miss some of these.
    for (const float z : {205.0f, 330.0f, 60.0f, 55.0f, -200.0f, 20.0f, 600.0f, 100.0f}) {
        eye.transform().SetPosition({0.0f, 10.0f, z});
        runtime.Frame();
        // Goes through the children themselves, inactive ones included, so props that should be on
        // but are not are caught too.
        for (int i = 0; i < props.transform().ChildCount(); ++i) {
            const Transform& prop = props.transform().GetChild(i);
            const float along = prop.LocalPosition().z;
            EXPECT_EQ(prop.gameObject().ActiveSelf(), along > z - near.behind && along < z + near.ahead)
                << "camera at " << z << ", prop at " << along;
        }
    }
}

TEST(SceneLook, AGateSignHighUpTheScreenIsHiddenSoItNeverReadsThroughTheHud) {
    Runtime runtime;
    GameObject& eye = GameObject::Create("Eye");
    eye.SetTag(kMainCameraTag);
    eye.AddComponent<Camera>();
    GameObject& sign = GameObject::Create("Sign");
    Text& text = sign.AddComponent<Text>();
    text.text = "FRY";
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    text.outline = {0.1f, 0.1f, 0.1f, 0.9f};
    sign.AddComponent<SignFade>();
    // 60 degrees of view: at depth 10 the screen's top edge is 5.77 up, its middle at 0.
    for (const auto& [height, alpha] : {std::pair{5.5f, 0.0f}, {0.0f, 1.0f}}) {
        // The hidden height comes first on purpose of the second pass: the alphas must return from
        // 0 to 1 and 0.9, which scaling the current values could not do. At 5.5 of 5.77 the sign
        // is about 95 percent of the way from the middle to the top edge.
        sign.transform().SetPosition({0.0f, height, 10.0f});
        runtime.Frame();
        EXPECT_FLOAT_EQ(text.color.w, alpha) << height;
        EXPECT_FLOAT_EQ(text.outline.w, 0.9f * alpha) << height;
        EXPECT_EQ(text.Enabled(), alpha > 0.0f) << "a hidden sign is not drawn";
    }
}

// A hundred pieces fed: the boxes keep to two columns beside the receiver and the newest stays under the ceiling,
// the oldest sinking out of sight, so the box being reached is always in the close-up.
TEST(SceneLook, AHundredMultiplierBoxesKeepTheNewestBesideTheReceiver) {
    Runtime runtime;
    BoxStack& stack = GameObject::Create("Stack").AddComponent<BoxStack>();
    stack.ceiling = 6.0f;
    // Twice: a level set up again empties the stack and it fills from the floor once more.
    for (const int count : {100, 40}) {
        for (int box = 0; box < count; ++box) {
            GameObject::Create("Box", &stack.transform()).AddComponent<StackedBox>();
            runtime.RunSeconds(0.1);
            // Goes over the whole stack after each new box, because a box that arrives can move
            // the ones before it.
            for (int i = 0; i <= box; ++i) {
                const Transform& placed = stack.transform().GetChild(i);
                EXPECT_NEAR(std::abs(placed.LocalPosition().x), stack.firstColumn, 1e-4f) << i;
                if (placed.gameObject().ActiveSelf()) {
                    EXPECT_EQ(placed.LocalPosition(), stack.Spot(i)) << i;
                }
                // A spot more than half a box height below the floor counts as sunk, and its box
                // must be switched off.
                if (stack.Spot(i).y < -stack.rise * 0.5f) {
                    EXPECT_FALSE(placed.gameObject().ActiveSelf()) << i << " sunk";
                }
            }
            const Vec3 newest = stack.transform().GetChild(box).LocalPosition();
            // The newest box may stand up to two box heights above the ceiling, which leaves room
            // while the stack is still sinking.
            EXPECT_LT(newest.y, stack.ceiling + 2.0f * stack.rise) << box;
            EXPECT_GT(newest.y, 0.0f) << box;
            // Stops at the first box that fails: the pass of 100 makes 1 + 2 + ... + 100 = 5050
            // position checks, and one fault would repeat through the rest.
            if (HasFailure()) return;
        }
        // Runs from the last child to the first, so a removal does not shift the indices still to
        // come.
        for (int i = stack.transform().ChildCount() - 1; i >= 0; --i)
            World::current->Destroy(stack.transform().GetChild(i).gameObject());
        // Gives the stack time to notice that it is empty before the second filling starts from
        // the floor.
        runtime.RunSeconds(1.0);
    }
}
