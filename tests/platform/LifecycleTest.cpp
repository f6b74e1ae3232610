#include "Probe.h"

#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::ElementsAre;
using testing::Probe;

struct LifecycleTest : ::testing::Test {
    Runtime runtime;
    std::vector<std::string> journal;

    GameObject& MakeProbed(const std::string& name, Transform* parent = nullptr) {
        GameObject& object = GameObject::Create(name, parent);
        object.AddComponent<Probe>(journal);
        return object;
    }
};

TEST_F(LifecycleTest, CreationRunsAwakeAndOnEnableAtOnceAndStartBeforeTheFirstUpdate) {
    GameObject& object = MakeProbed("A");
    object.GetComponent<Probe>()->logUpdates = true;
    EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable"));
    runtime.RunFrames(2);
    EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.Update"));
}

TEST_F(LifecycleTest, ActivationCascadesThroughActiveDescendantsOnly) {
    GameObject& root = MakeProbed("Root");
    GameObject& child = MakeProbed("Child", &root.transform());
    GameObject& hidden = GameObject::Create("Hidden", &root.transform());
    hidden.SetActive(false);
    hidden.AddComponent<Probe>(journal);
    journal.clear();

    root.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    root.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("Root.OnDisable", "Child.OnDisable", "Root.OnEnable", "Child.OnEnable"));

    journal.clear();
    hidden.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("Hidden.Awake", "Hidden.OnEnable")); // awoken only when first active
}

TEST_F(LifecycleTest, DisabledComponentGetsNeitherOnEnableNorUpdate) {
    GameObject& object = MakeProbed("A");
    Probe& probe = *object.GetComponent<Probe>();
    probe.SetEnabled(false);
    runtime.RunFrames(3);
    EXPECT_EQ(probe.updates, 0);
    probe.SetEnabled(true);
    runtime.RunFrames(1);
    EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start"));
    EXPECT_EQ(probe.updates, 1);
}

TEST_F(LifecycleTest, DestroyedObjectIsReadableUntilTheEndOfTheFrameAndNullAfter) {
    GameObject& root = MakeProbed("Root");
    MakeProbed("Child", &root.transform());
    ObjectRef ref(root);
    Ref<Probe> probeRef(root.GetComponent<Probe>());
    runtime.Frame();
    journal.clear();

    Destroy(root);
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->Name(), "Root");
    EXPECT_TRUE(journal.empty());

    runtime.Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
    EXPECT_THROW(probeRef->updates++, NullReference);
    EXPECT_THAT(journal, ElementsAre("Root.OnDisable", "Child.OnDisable", "Child.OnDestroy", "Root.OnDestroy"));
    EXPECT_EQ(runtime.world().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ReusedSlotDoesNotReviveAnOldHandle) {
    GameObject& first = GameObject::Create("First");
    ObjectRef old(first);
    runtime.world().DestroyImmediate(first);
    GameObject& second = GameObject::Create("Second");
    EXPECT_EQ(second.GetHandle().index, old.GetHandle().index);
    EXPECT_FALSE(old);
}

TEST_F(LifecycleTest, InstantiateBuildsTheWholeTreeBeforeAwake) {
    Template recipe("Donut", [this](GameObject& root) {
        root.AddComponent<Probe>(journal, "root");
        GameObject& child = GameObject::Create("Glaze", &root.transform());
        child.AddComponent<Probe>(journal, "glaze");
        journal.push_back("built");
    });
    GameObject& copy = Instantiate(recipe, {1.0f, 2.0f, 3.0f}, QuatIdentity());
    EXPECT_THAT(journal, ElementsAre("built", "root.Awake", "root.OnEnable", "glaze.Awake", "glaze.OnEnable"));
    EXPECT_EQ(copy.Name(), "Donut(Clone)");
    EXPECT_EQ(copy.transform().Position(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(copy.transform().ChildCount(), 1);
}

TEST_F(LifecycleTest, ExceptionInOneUpdateIsLoggedAndTheOthersStillRun) {
    struct Thrower : Component {
        void Update() override { throw std::out_of_range("index 7 out of range"); }
    };
    GameObject& bad = GameObject::Create("Bad");
    bad.AddComponent<Thrower>();
    Probe& after = GameObject::Create("After").AddComponent<Probe>(journal);
    runtime.RunFrames(2);
    EXPECT_EQ(after.updates, 2);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "Exception in Update of Thrower on \"Bad\": index 7 out of range"));
}

TEST_F(LifecycleTest, FindsSkipInactiveObjectsAndReturnTheFirstInSceneOrder) {
    GameObject& a = GameObject::Create("Gate");
    a.SetTag("Gate");
    GameObject& holder = GameObject::Create("Holder");
    GameObject& b = GameObject::Create("Gate", &holder.transform());
    b.SetTag("Gate");
    GameObject& c = GameObject::Create("Gate");
    c.SetTag("Gate");

    EXPECT_EQ(GameObject::Find("Gate"), &a);
    a.SetActive(false);
    EXPECT_EQ(GameObject::Find("Gate"), &b); // depth first: under Holder, created before c
    EXPECT_EQ(GameObject::FindWithTag("Gate"), &b);
    holder.SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Gate"), std::vector<GameObject*>{&c});
    EXPECT_EQ(GameObject::Find("Nobody"), nullptr);
}

TEST_F(LifecycleTest, ComponentFindsByType) {
    GameObject& parent = MakeProbed("Parent");
    GameObject& child = MakeProbed("Child", &parent.transform());
    EXPECT_EQ(parent.GetComponentInChildren<Probe>(), parent.GetComponent<Probe>());
    EXPECT_EQ(child.GetComponentInParent<Probe>(), child.GetComponent<Probe>());
    EXPECT_EQ(parent.GetComponentsInChildren<Probe>().size(), 2u);
    parent.SetActive(false);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(parent.GetComponentsInChildren<Probe>(true).size(), 2u);
}

TEST_F(LifecycleTest, BadChildIndexThrowsOutOfRangeAndTheCallbackEndsWithOneErrorLine) {
    struct Reader : Component {
        int reached = 0;
        void Update() override {
            transform().GetChild(3);
            ++reached;
        }
    };
    Reader& reader = GameObject::Create("Reader").AddComponent<Reader>();
    EXPECT_THROW(reader.transform().GetChild(0), std::out_of_range);
    runtime.Frame();
    EXPECT_EQ(reader.reached, 0);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "child: index 3 out of range (size 0)"));
}

TEST_F(LifecycleTest, PhysicsStepsRunAtTheFixedRate) {
    Probe& probe = MakeProbed("A").GetComponent<Probe>()[0];
    runtime.Frame(); // Start
    const int before = probe.fixedUpdates;
    runtime.RunSeconds(1.0);
    EXPECT_EQ(probe.fixedUpdates - before, 50);
}

} // namespace
} // namespace platform
