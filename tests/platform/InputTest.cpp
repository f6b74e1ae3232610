/*
 * Feeds made-up key and pointer events into Input and checks what the game sees after a frame, at
 * three levels: raw buttons and pointer, an object dragged by the pointer, and named actions read
 * from a JSON asset. Feed calls queue events; Runtime::Frame turns them into held, down and up
 * state, and drags and actions work from that state. Many checks therefore depend on how the
 * events are spread over frames. The last test feeds nothing and looks at the errors for malformed
 * assets.
 */
#include "platform/input/Input.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/input/DragTranslate.h"
#include "platform/input/InputActionAsset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Four bindings: one for Back, by usage rather than by key, and three for Horizontal, where the
// composite row 1DAxis comes first and its negative and positive parts follow it.
constexpr const char* kControls =
    R"({"name":"Controls","maps":[{"name":"Control","id":"1b7a0000-0000-0000-0000-000000000001","actions":[
 {"name":"Back","type":"Button","id":"1b7a0000-0000-0000-0000-000000000002","expectedControlType":"Button"}],
 "bindings":[{"name":"","id":"1b7a0000-0000-0000-0000-000000000003","path":"*/{Back}","groups":"Mobile","action":"Back","isComposite":false,"isPartOfComposite":false}]},
 {"name":"Move","id":"1b7a0000-0000-0000-0000-000000000004","actions":[
 {"name":"Horizontal","type":"Value","id":"1b7a0000-0000-0000-0000-000000000005","expectedControlType":"Axis"}],
 "bindings":[{"name":"1D Axis","id":"1b7a0000-0000-0000-0000-000000000006","path":"1DAxis","groups":"","action":"Horizontal","isComposite":true,"isPartOfComposite":false},
 {"name":"negative","id":"1b7a0000-0000-0000-0000-000000000007","path":"<Keyboard>/leftArrow","groups":"Mobile","action":"Horizontal","isComposite":false,"isPartOfComposite":true},
 {"name":"positive","id":"1b7a0000-0000-0000-0000-000000000008","path":"<Keyboard>/rightArrow","groups":"Mobile","action":"Horizontal","isComposite":false,"isPartOfComposite":true}]}],
 "controlSchemes":[{"name":"Mobile","bindingGroup":"Mobile","devices":[{"devicePath":"<Touchscreen>","isOptional":false,"isOR":false}]}]})";

struct InputTest : ::testing::Test {
    Runtime runtime;
    Input& input = Input::Get();

    void Tap(Key key) {
        input.FeedKeyDown(key);
        input.FeedKeyUp(key);
    }
};

TEST_F(InputTest, APressAndReleaseFedInOneFrameShowOverTwoFrames) {
    // The release is held back to the second frame together with the move that came with it, so
    // the deltas split as 130 - 100 = 30 and 150 - 130 = 20.
    input.FeedPointerDown({100, 200});
    input.FeedPointerMove({130, 200});
    input.FeedPointerUp({150, 200});
    Tap(Key::Escape);
    runtime.Frame();
    EXPECT_TRUE(input.PointerDown());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_FALSE(input.PointerUp());
    EXPECT_EQ(input.PointerDelta(), Vec2(30, 0));
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));

    runtime.Frame();
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_TRUE(input.PointerUp());
    EXPECT_EQ(input.PointerDelta(), Vec2(20, 0));
    EXPECT_EQ(input.PointerPosition(), Vec2(150, 200));
    EXPECT_FALSE(input.GetKey(Key::Escape));
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));

    runtime.Frame();
    EXPECT_FALSE(input.PointerUp());
    EXPECT_FALSE(input.GetKeyUp(Key::Escape));
}

TEST_F(InputTest, TwoTapsFedInOneFrameAreBothSeen) {
    Tap(Key::Back);
    Tap(Key::Back);
    std::vector<std::string> frames;
    for (int i = 0; i < 4; ++i) {
        runtime.Frame();
        const ButtonState& back = input.KeyState(Key::Back);
        frames.push_back(std::string(back.pressedThisFrame ? "down " : "") + (back.held ? "held " : "") +
                         (back.releasedThisFrame ? "up" : ""));
    }
    // A release and the next press may share a frame, but a press and its own release may not, so
    // two taps take three frames and the fourth is empty.
    EXPECT_THAT(frames, ElementsAre("down held ", "down held up", "up", ""));
}

TEST_F(InputTest, DragDeltaIsPerFrameAndOnlyWhileHeld) {
    input.FeedPointerMove({10, 0}); // hovering moves nothing
    runtime.Frame();
    EXPECT_EQ(input.PointerDelta(), Vec2(0, 0));
    input.FeedPointerDown({10, 0});
    runtime.Frame();
    input.FeedPointerMove({15, 0});
    input.FeedPointerMove({25, 4});
    runtime.Frame();
    // Two moves within the frame add up: from 10 to 25 is 15, whatever the stop on the way.
    EXPECT_EQ(input.PointerDelta(), Vec2(15, 4));
    runtime.Frame();
    EXPECT_EQ(input.PointerDelta(), Vec2(0, 0));
    EXPECT_TRUE(input.PointerHeld());
}

TEST_F(InputTest, KeyNamesRoundTrip) {
    EXPECT_EQ(KeyFromName("LeftArrow"), Key::LeftArrow);
    EXPECT_EQ(KeyFromName("escape"), Key::Escape);
    EXPECT_EQ(KeyFromName("nope"), std::nullopt);
    EXPECT_EQ(KeyName(Key::Backspace), "backspace");
}

// ---- drag-translate

struct DragTranslateTest : InputTest {
    GameObject& hand = GameObject::Create("Hand");
    DragTranslate& drag = hand.AddComponent<DragTranslate>();

    // Moves relative to the fed position, which is up to date before a frame has run. The press is
    // fed just when no touch is down, so calls in a row make one long drag starting at x = 270.
    void Drag(float pixels) {
        if (!input.FedPointerHeld()) input.FeedPointerDown({270, 480});
        input.FeedPointerMove(input.FedPointerPosition() + Vec2(pixels, 0));
        runtime.Frame();
    }
};

TEST_F(DragTranslateTest, MovesXByDragTimesSensitivityOnlyWhileEnabled) {
    Screen::SetSize(540, 960); // the fallback: the screen width spans 10 units, so 54 pixels are 1 unit
    hand.transform().SetPosition({0, 1, 7});
    drag.sensitivity = 2.0f;
    Drag(54);
    EXPECT_NEAR(hand.transform().Position().x, 2.0f, 1e-4f);
    EXPECT_EQ(hand.transform().Position().y, 1.0f);
    EXPECT_EQ(hand.transform().Position().z, 7.0f);

    drag.SetEnabled(false);
    Drag(54);
    EXPECT_NEAR(hand.transform().Position().x, 2.0f, 1e-4f);
    EXPECT_FALSE(drag.SteerTo(0.0f));

    drag.SetEnabled(true);
    // -27 pixels are half a unit, doubled by the sensitivity to -1: 2 - 1 = 1. The 54 pixels
    // dragged while disabled are not made up for.
    Drag(-27);
    EXPECT_NEAR(hand.transform().Position().x, 1.0f, 1e-4f);

    // The last touch ends at x = 351 and the next begins at 270; counted as a drag, that jump of
    // -81 pixels would move the hand by -3 units.
    input.FeedPointerUp();
    runtime.Frame();
    Drag(0); // a new touch that has not moved yet
    EXPECT_NEAR(hand.transform().Position().x, 1.0f, 1e-4f);
}

TEST_F(DragTranslateTest, UsesTheScreenScaleAtTheObjectsDepth) {
    // The scale is units per pixel: 0.001 * 20 = 0.02, so 100 pixels move the hand 2 units.
    DragTranslate::SetScreenScale([](const Vec3& position) { return 0.001f * position.z; });
    hand.transform().SetPosition({0, 0, 20});
    Drag(100);
    EXPECT_NEAR(hand.transform().Position().x, 2.0f, 1e-4f);
}

TEST_F(DragTranslateTest, MapsPixelsThroughTheMainCameraAtTheObjectsDepth) {
    Screen::SetSize(540, 960);
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag(kMainCameraTag);
    // The camera stands 10 behind the origin and the hand 10 in front of it, which gives the depth
    // of 20 used below; 100 pixels then come to about 2.41 units.
    cameraObject.transform().SetPosition({0, 5, -10});
    cameraObject.AddComponent<Camera>().fieldOfView = 60.0f;
    hand.transform().SetPosition({0, 5, 10});
    // The view at depth 20 is 2 * 20 * tan(30 degrees) units high over 960 pixels.
    const float perPixel = 40.0f * std::tan(glm::radians(30.0f)) / 960.0f;
    Drag(100);
    EXPECT_NEAR(hand.transform().Position().x, 100 * perPixel, 1e-3f);
    ASSERT_TRUE(drag.SteerTo(-3.0f));
    runtime.Frame();
    EXPECT_NEAR(hand.transform().Position().x, -3.0f, 1e-4f);
}

TEST_F(DragTranslateTest, ScriptedSteerReachesTheAskedXThroughThePointer) {
    drag.sensitivity = 1.7f;
    hand.transform().SetPosition({-1, 0, 3});
    // Counted from the hand's x of -1, the second ask would add 5.5 to the 4.25 already fed and
    // end at 8.75 instead of 4.5.
    ASSERT_TRUE(drag.SteerTo(3.25f));
    ASSERT_TRUE(drag.SteerTo(4.5f)); // a second ask before the frame aims from where the first one leaves it
    runtime.Frame();
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_NEAR(hand.transform().Position().x, 4.5f, 1e-4f);

    ASSERT_TRUE(drag.SteerTo(-5.0f));
    runtime.Frame();
    EXPECT_NEAR(hand.transform().Position().x, -5.0f, 1e-4f);
    runtime.Frame();
    EXPECT_NEAR(hand.transform().Position().x, -5.0f, 1e-4f);
}

// ---- input action assets

struct InputActionTest : InputTest {
    // Declared before the two references because they point into the asset and are looked up while
    // the fixture is built; they are unusable once the asset is gone. The asset starts switched
    // off, so a test enables what it wants to read.
    std::unique_ptr<InputActionAsset> asset = InputActionAsset::FromJson(kControls);
    InputAction& back = *asset->FindAction("Control/Back", true);
    InputAction& horizontal = *asset->FindAction("Move/Horizontal", true);
};

TEST_F(InputActionTest, ParsesMapsActionsBindingsAndSchemes) {
    EXPECT_EQ(asset->Name(), "Controls");
    ASSERT_EQ(asset->ActionMaps().size(), 2u);
    EXPECT_EQ(asset->ActionMaps()[1]->Name(), "Move");
    EXPECT_EQ(back.Type(), InputActionType::Button);
    EXPECT_EQ(horizontal.Type(), InputActionType::Value);
    EXPECT_EQ(horizontal.ExpectedControlType(), "Axis");
    // An action is found by its id, by map and name, or by its bare name in another case. A miss
    // gives nullptr; passing true, as for the map below, asks for an exception instead.
    EXPECT_EQ(asset->FindAction("1b7a0000-0000-0000-0000-000000000005"), &horizontal);
    EXPECT_EQ(asset->FindAction("back"), &back);
    EXPECT_TRUE(asset->Contains(back));
    EXPECT_EQ(asset->Bindings().size(), 4u);
    EXPECT_EQ(asset->FindControlSchemeIndex("Mobile"), 0);
    ASSERT_EQ(asset->ControlSchemes()[0].devices.size(), 1u);
    EXPECT_EQ(asset->ControlSchemes()[0].devices[0].devicePath, "<Touchscreen>");
    EXPECT_EQ(asset->FindAction("Control/Nope"), nullptr);
    EXPECT_THROW(asset->FindActionMap("Nope", true), std::out_of_range);
    EXPECT_FALSE(asset->Enabled());
}

TEST_F(InputActionTest, BackUsageIsPressedByBackEscapeAndBackspace) {
    asset->Enable();
    for (Key key : {Key::Back, Key::Escape, Key::Backspace}) {
        SCOPED_TRACE(std::string(KeyName(key)));
        input.FeedKeyDown(key);
        runtime.Frame();
        EXPECT_TRUE(back.IsPressed());
        EXPECT_TRUE(back.WasPressedThisFrame());
        // Still held but no longer new: IsPressed follows the key, WasPressedThisFrame lasts one
        // frame.
        runtime.Frame();
        EXPECT_TRUE(back.IsPressed());
        EXPECT_FALSE(back.WasPressedThisFrame());
        input.FeedKeyUp(key);
        runtime.Frame();
        EXPECT_FALSE(back.IsPressed());
        EXPECT_TRUE(back.WasReleasedThisFrame());
    }
    input.FeedKeyDown(Key::Enter);
    runtime.Frame();
    EXPECT_FALSE(back.IsPressed());
}

TEST_F(InputActionTest, DisabledActionsReadNothing) {
    input.FeedKeyDown(Key::Escape);
    runtime.Frame();
    EXPECT_FALSE(back.IsPressed());
    asset->FindActionMap("Control")->Enable();
    runtime.Frame(); // the key already held counts once the action is on
    EXPECT_TRUE(back.IsPressed());
    EXPECT_FALSE(horizontal.Enabled());
    // Takes effect without a frame, although Escape is still down.
    back.Disable();
    EXPECT_FALSE(back.IsPressed());
}

TEST_F(InputActionTest, OneDimensionalAxisReadsPositiveMinusNegative) {
    asset->Enable();
    // Releases the keys and runs one more frame before returning, so that one combination does not
    // leak into the next reading.
    const auto valueWith = [&](std::initializer_list<Key> keys) {
        for (Key key : keys)
            input.FeedKeyDown(key);
        runtime.Frame();
        const float value = horizontal.ReadValue();
        for (Key key : keys)
            input.FeedKeyUp(key);
        runtime.Frame();
        return value;
    };
    EXPECT_EQ(valueWith({Key::LeftArrow}), -1.0f);
    EXPECT_EQ(valueWith({Key::RightArrow}), 1.0f);
    EXPECT_EQ(valueWith({Key::LeftArrow, Key::RightArrow}), 0.0f);
    EXPECT_EQ(horizontal.ReadValue(), 0.0f);
}

TEST_F(InputActionTest, CallbacksRunStartedPerformedCancelledAndAreGuarded) {
    std::vector<std::string> journal;
    const auto note = [&](std::string what) {
        return [&journal, what](const InputActionContext& context) {
            journal.push_back(what + ":" + std::to_string(static_cast<int>(context.ReadValue())));
        };
    };
    back.started.Add(note("started"));
    // Added ahead of the noting receiver: "performed:1" in the journal shows that the throw stops
    // neither that one nor the cancel that follows.
    back.performed.Add([](const InputActionContext&) { throw std::runtime_error("receiver failed"); });
    back.performed.Add(note("performed"));
    const int removed = back.cancelled.Add(note("never"));
    back.cancelled.Add(note("cancelled"));
    EXPECT_TRUE(back.cancelled.Remove(removed));
    asset->Enable();

    Tap(Key::Back);
    runtime.RunFrames(3);
    EXPECT_THAT(journal, ElementsAre("started:1", "performed:1", "cancelled:0"));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "receiver failed"));

    journal.clear();
    input.FeedKeyDown(Key::Escape);
    runtime.Frame();
    asset->Disable(); // switching off a pressed action cancels it
    // No frame has run since Disable, so the cancel comes from inside that call, and it reports 0
    // with Escape still held.
    EXPECT_THAT(journal, ElementsAre("started:1", "performed:1", "cancelled:0"));
}

TEST_F(InputActionTest, AReceiverMayDestroyTheAsset) {
    asset->Enable();
    int calls = 0;
    // Destroys the asset in the middle of its own notification. The performed step that would
    // follow must not run on the freed action, which is why calls stays at 1.
    back.started.Add([&](const InputActionContext&) {
        ++calls;
        asset.reset();
    });
    back.performed.Add([&](const InputActionContext&) { ++calls; });
    input.FeedKeyDown(Key::Back);
    runtime.RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asset, nullptr);
}

TEST(InputActionAssetErrors, AMalformedAssetIsAClearError) {
    Runtime runtime;
    const std::string action = R"({"name":"A","type":"Button","id":"a"})";
    // Wraps actions and bindings into a map named M with the id m, the id that the "repeats" case
    // collides with: maps and actions share one set of ids.
    const auto withMap = [](const std::string& actions, const std::string& bindings) {
        return R"({"maps":[{"name":"M","id":"m","actions":[)" + actions + R"(],"bindings":[)" + bindings + "]}]}";
    };
    const struct {
        std::string text;
        // A piece of the message, enough to show which rule was broken. Names clash regardless of
        // case, as the two maps M and m show.
        std::string fragment;
    } cases[] = {
        {"", "not valid JSON"},
        {R"({"maps":[{"name":"M")", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {R"({"maps":{}})", "\"maps\" is not a list"},
        {R"({"maps":[{"id":"m"}]})", "has no \"name\""},
        {R"({"maps":[{"name":"M"},{"name":"m"}]})", "two maps"},
        {withMap(R"({"name":"A","type":"Trigger"})", ""), "unknown type \"Trigger\""},
        {withMap(action + "," + action, ""), "defined twice"},
        {withMap(R"({"name":"A","id":"m"})", ""), "repeats the id \"m\""},
        {withMap(action, R"({"path":"<Keyboard>/escape","action":"B"})"), "unknown action \"B\""},
        {withMap(action, R"({"name":"negative","path":"<Keyboard>/a","action":"A","isPartOfComposite":true})"),
         "follows none"},
        {withMap(action, R"({"path":"2DVector","action":"A","isComposite":true})"), "unsupported kind"},
        {withMap(action, R"({"path":"1DAxis","action":"A","isComposite":true},)"
                         R"({"name":"up","path":"<Keyboard>/a","action":"A","isPartOfComposite":true})"),
         "part \"up\""},
        {withMap(action, R"({"path":7,"action":"A"})"), "\"path\" is not a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            InputActionAsset::FromJson(c.text);
            // Reached when nothing was thrown; an exception of another type is not caught here and
            // fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const InputAssetError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.fragment));
        }
    }
}

} // namespace
} // namespace platform
