/*
 * Checks when a scene change takes effect: a plain load waits for the end of the frame, and an
 * asynchronous one reports progress and can be held before activation. The scenes are small
 * builders that create one named object, so finding that object by name tells which scene is
 * present.
 */
#include "platform/Runtime.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct SceneTest : ::testing::Test {
    Runtime runtime;
    // Counts runs of the splash builder, which shows that a held load has built nothing yet.
    int splashBuilds = 0;

    void SetUp() override {
        // The order of these calls gives the build indices: "start" is 0 and "splash" is 1.
        runtime.scenes().AddScene("start", [] { GameObject::Create("StartCamera"); });
        runtime.scenes().AddScene("splash", [this] {
            ++splashBuilds;
            GameObject::Create("LoadingBar");
        });
    }
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameAndReplacesTheOldScene) {
    runtime.scenes().LoadScene(0);
    EXPECT_EQ(GameObject::Find("StartCamera"), nullptr);
    runtime.Frame();
    EXPECT_NE(GameObject::Find("StartCamera"), nullptr);
    EXPECT_EQ(runtime.scenes().ActiveSceneIndex(), 0);

    GameObject& boot = GameObject::Create("Data");
    DontDestroyOnLoad(boot);
    runtime.scenes().LoadScene(1);
    runtime.Frame();
    EXPECT_EQ(GameObject::Find("StartCamera"), nullptr);
    EXPECT_NE(GameObject::Find("LoadingBar"), nullptr);
    EXPECT_EQ(GameObject::Find("Data"), &boot); // survives the load
    EXPECT_EQ(runtime.scenes().ActiveSceneIndex(), 1);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    runtime.scenes().SetAsyncLoadSeconds(0.5f);
    auto load = runtime.scenes().LoadSceneAsync(1);
    load->allowSceneActivation = false;
    // Four times the loading time, so nothing but the withheld permission can keep the load from
    // finishing.
    runtime.RunSeconds(2.0);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(splashBuilds, 0);

    load->allowSceneActivation = true;
    runtime.Frame();
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(splashBuilds, 1);
    EXPECT_EQ(runtime.scenes().ActiveSceneIndex(), 1);
}

TEST_F(SceneTest, ProgressGrowsWhileLoading) {
    runtime.scenes().SetAsyncLoadSeconds(1.0f);
    auto load = runtime.scenes().LoadSceneAsync(1);
    runtime.RunSeconds(0.5);
    EXPECT_GT(load->progress, 0.3f);
    EXPECT_LT(load->progress, 0.6f);
    runtime.RunSeconds(1.0);
    EXPECT_TRUE(load->isDone);
}

TEST_F(SceneTest, UnknownBuildIndexIsAnError) {
    // Two scenes exist, so the valid indices are 0 and 1; the error comes from the call itself,
    // not at the frame's end.
    EXPECT_THROW(runtime.scenes().LoadScene(7), std::out_of_range);
    EXPECT_THROW(runtime.scenes().LoadSceneAsync(-1), std::out_of_range);
}

} // namespace
} // namespace platform
