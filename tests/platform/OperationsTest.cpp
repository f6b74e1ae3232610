/*
 * Checks that methods registered under text names are called only with arguments that fit their
 * parameters. The fixture registers the operations of a small test component and adds a scene
 * whose builder binds one of them to a button. A wrong binding must stop the scene build, while a
 * wrong call by name must fail when it is made. Tests read the outcome from the captured log and
 * from the list of calls the component heard.
 */
#include "platform/Operations.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Door : Component {
    std::vector<std::string> heard;
    void Open() { heard.push_back("open"); }
    void Lock(int code) { heard.push_back("lock " + std::to_string(code)); }
    void Tilt(float degrees) { heard.push_back("tilt " + std::to_string(degrees)); }
    void Paint(const std::string& colour, bool glossy) {
        heard.push_back("paint " + colour + (glossy ? " glossy" : ""));
    }
};

struct OperationsTest : ::testing::Test {
    OperationsTest() {
        Operations::For<Door>("Door")
            .Add("Open", &Door::Open)
            .Add("Lock", &Door::Lock, {"code"})
            .Add("Tilt", &Door::Tilt, {"degrees"})
            .Add("Paint", &Door::Paint, {"colour", "glossy"});
        // The builder reads boundOperation and boundArgs through this when the scene is built, not
        // when it is added, so a test can set them after the fixture exists.
        runtime.scenes().AddScene("panel", [this] {
            GameObject& door = GameObject::Create("Door");
            door.AddComponent<Door>();
            GameObject::Create("Button").AddComponent<Button>().AddListener(
                Operations::Bind(door, boundOperation, boundArgs));
            // Created last, so a Bind that fails before it keeps this object from existing.
            GameObject::Create("Built");
        });
        Log::ClearCaptured();
    }
    Runtime runtime;
    std::string boundOperation;
    Json boundArgs;

    // Builds a scene with one button bound to `operation`; true when the scene was built whole.
    bool BuildSceneBinding(const std::string& operation, const Json& args) {
        boundOperation = operation;
        boundArgs = args;
        runtime.scenes().LoadScene(0);
        runtime.Frame();
        return GameObject::Find("Built") != nullptr;
    }
};

TEST_F(OperationsTest, SceneBindingWithWrongArgumentsIsRefusedWhenBuiltNamingTheOperation) {
    struct Case {
        const char* operation;
        Json args;
        const char* error;
    };
    const Case cases[] = {
        {"Door.Lock", Json::array(), "Operation Door.Lock takes 1 argument (code: int), given 0"},
        {"Door.Open", Json::array({1}), "Operation Door.Open takes 0 arguments, given 1"},
        {"Door.Paint", Json::array({"red"}), "Operation Door.Paint takes 2 arguments (colour: text, glossy: bool)"},
        {"Door.Lock", Json::array({"1234"}), "Operation Door.Lock: argument 1 (code) must be int, given \"1234\""},
        {"Door.Lock", Json::array({2.5}), "argument 1 (code) must be int, given 2.5"},
        {"Door.Paint", Json::array({"red", 1}), "argument 2 (glossy) must be bool, given 1"},
        {"Door.Slam", Json::array(), "Unknown operation Door.Slam"},
    };
    for (const Case& c : cases) {
        // The operation alone does not tell the cases apart, as Door.Lock and Door.Paint come up
        // several times; the trace adds the arguments as JSON.
        SCOPED_TRACE(std::string(c.operation) + " " + c.args.dump());
        // Each case needs a clean capture, or the build failure logged by the case before would
        // satisfy the check below.
        Log::ClearCaptured();
        EXPECT_FALSE(BuildSceneBinding(c.operation, c.args));
        EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "Building scene panel failed"));
        EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, c.error));
    }
}

TEST_F(OperationsTest, BoundButtonCallsWithItsCheckedArguments) {
    ASSERT_TRUE(BuildSceneBinding("Door.Paint", Json::array({"red", true})));
    GameObject::Find("Button")->GetComponent<Button>()->Click();
    EXPECT_EQ(GameObject::Find("Door")->GetComponent<Door>()->heard, std::vector<std::string>{"paint red glossy"});
    EXPECT_FALSE(Log::HasCaptured(LogLevel::Error, ""));
}

TEST_F(OperationsTest, CallsByNameCheckTheirArgumentsWhenTheyFire) {
    GameObject& object = GameObject::Create("Door");
    Door& door = object.AddComponent<Door>();

    EXPECT_TRUE(Operations::Call(object, "Door.Lock", Json::array({7})));
    EXPECT_TRUE(Operations::Call(object, "Door.Lock", Json::array({8.0}))); // a whole number is an int
    EXPECT_TRUE(Operations::Call(object, "Door.Tilt", Json::array({3})));   // an int stands for a float
    EXPECT_TRUE(Operations::CallAnywhere("Door.Open"));
    // std::to_string writes a float with six decimals, so the int 3 passed to Tilt is heard as
    // 3.000000.
    EXPECT_EQ(door.heard, (std::vector<std::string>{"lock 7", "lock 8", "tilt 3.000000", "open"}));

    EXPECT_FALSE(Operations::Call(object, "Door.Lock"));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "Operation Door.Lock takes 1 argument (code: int), given 0"));
    EXPECT_FALSE(Operations::CallAnywhere("Door.Tilt", Json::array({"far"})));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "Operation Door.Tilt: argument 1 (degrees) must be float"));
    // Send takes the method name without its type and counts the calls made. Lock without its code
    // reaches nobody.
    EXPECT_EQ(Operations::Send(object, "Lock", {}), 0);
    // Still the four calls from above: a refused call must not run the method with made-up
    // arguments.
    EXPECT_EQ(door.heard.size(), 4u);
    EXPECT_EQ(Operations::Mismatch("Door.Paint", Json::array({"red", false})), "");
}

} // namespace
} // namespace platform
