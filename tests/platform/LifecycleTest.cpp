/*
 * Pins down when objects and components are woken, started, updated and destroyed, and in which
 * order. Components write their callbacks into one shared journal; a test makes a change, lets
 * frames run and compares the journal with the expected sequence. Other tests follow the world
 * through handles that must turn null, child lists that must keep their order, and stamps that
 * must move when a tree changes. The scheduling tests at the end change components from inside the
 * callbacks being run, through hooks that fire once.
 */
#include "Probe.h"

#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::ElementsAre;
using testing::Probe;

struct LifecycleTest : ::testing::Test {
    Runtime runtime;
    std::vector<std::string> journal;

    // Journal entries begin with the object's name. Awake and OnEnable are already in the journal
    // on return, unless a parent is inactive or a recipe is still being built.
    GameObject& MakeProbed(const std::string& name, Transform* parent = nullptr) {
        GameObject& object = GameObject::Create(name, parent);
        object.AddComponent<Probe>(journal);
        return object;
    }
};

TEST_F(LifecycleTest, CreationRunsAwakeAndOnEnableAtOnceAndStartBeforeTheFirstUpdate) {
    GameObject& object = MakeProbed("A");
    // Updates are counted in any case but written to the journal only with this flag.
    object.GetComponent<Probe>()->logUpdates = true;
    EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable"));
    runtime.RunFrames(2);
    EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.Update"));
}

TEST_F(LifecycleTest, ActivationCascadesThroughActiveDescendantsOnly) {
    GameObject& root = MakeProbed("Root");
    GameObject& child = MakeProbed("Child", &root.transform());
    GameObject& hidden = GameObject::Create("Hidden", &root.transform());
    // Switched off before it has a component, so the Probe is added without waking and writes
    // nothing yet.
    hidden.SetActive(false);
    hidden.AddComponent<Probe>(journal);
    journal.clear();

    root.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The child's own switch is untouched by its parent's; that is what brings it back, and leaves
    // Hidden out, when Root goes on again.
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
    // Comes before the first frame, so Start has not run yet; it stays due until the component is
    // enabled again and then precedes the single update.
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

    // Only marks the object: no callback runs, and handles keep working until the frame ends.
    Destroy(root);
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->Name(), "Root");
    EXPECT_TRUE(journal.empty());

    runtime.Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
    EXPECT_THROW(probeRef->updates++, NullReference);
    // Disabling goes from the parent down, destroying from the child up, so a parent's OnDestroy
    // runs after its child's.
    EXPECT_THAT(journal, ElementsAre("Root.OnDisable", "Child.OnDisable", "Child.OnDestroy", "Root.OnDestroy"));
    EXPECT_EQ(runtime.world().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ReusedSlotDoesNotReviveAnOldHandle) {
    GameObject& first = GameObject::Create("First");
    ObjectRef old(first);
    runtime.world().DestroyImmediate(first);
    GameObject& second = GameObject::Create("Second");
    // The new object sits in the same slot, so the index alone cannot tell the two apart; a handle
    // must carry something more that marks the old one as gone.
    EXPECT_EQ(second.GetHandle().index, old.GetHandle().index);
    EXPECT_FALSE(old);
}

TEST_F(LifecycleTest, AWideTreeDestroyedLeavesEveryHandleNullAndItsParentsListRight) {
    World& world = runtime.world();
    GameObject& top = GameObject::Create("Top");
    GameObject& before = GameObject::Create("Before", &top.transform());
    GameObject& wide = GameObject::Create("Wide", &top.transform());
    GameObject& after = GameObject::Create("After", &top.transform());
    // Collects 601 handles: Wide, its 300 children and a leaf under each child.
    std::vector<ObjectRef> doomed{ObjectRef(wide)};
    for (int i = 0; i < 300; ++i) {
        GameObject& child = GameObject::Create("Child" + std::to_string(i), &wide.transform());
        doomed.emplace_back(child);
        doomed.emplace_back(GameObject::Create("Leaf", &child.transform()));
    }
    world.DestroyImmediate(wide.transform().GetChild(150).gameObject()); // one from the middle first
    ASSERT_EQ(wide.transform().ChildCount(), 299);
    EXPECT_EQ(wide.transform().GetChild(150).gameObject().Name(), "Child151");

    Destroy(wide);
    runtime.Frame();
    for (const ObjectRef& ref : doomed)
        EXPECT_FALSE(ref);
    // Before and After stood on either side of Wide and must be neighbours now; with Top they are
    // the 3 objects left.
    ASSERT_EQ(top.transform().ChildCount(), 2);
    EXPECT_EQ(&top.transform().GetChild(0).gameObject(), &before);
    EXPECT_EQ(&top.transform().GetChild(1).gameObject(), &after);
    EXPECT_EQ(world.ObjectCount(), 3u);
}

// Children leave a wide list from anywhere, by re-parenting and by destroying, and others join it at chosen places.
// Each change is checked first through what reads the list as it stands (a sibling's index, a find by name, an
// activation walk), then through the positional view: both read as a plain ordered list of the children there.
TEST_F(LifecycleTest, AWideChildListKeepsItsOrderAsChildrenLeaveAndJoinAnywhere) {
    World& world = runtime.world();
    GameObject& wide = GameObject::Create("Wide");
    GameObject& elsewhere = GameObject::Create("Elsewhere");
    std::vector<GameObject*> expected;
    for (int i = 0; i < 40; ++i)
        expected.push_back(&GameObject::Create("Child" + std::to_string(i), &wide.transform()));
    // Takes a child out of expected, the plain model of the list, and hands it over for the same
    // change in the real one. Places are those of the list as it stands, so the 7 used twice in a
    // row below removes two neighbours.
    auto take = [&](std::size_t at) -> GameObject& {
        GameObject& child = *expected.at(at);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
        return child;
    };
    const std::vector<std::function<void()>> changes{
        [&] { take(3).transform().SetParent(&elsewhere.transform()); },
        [&] { world.DestroyImmediate(take(10)); },
        [&] { take(expected.size() - 1).transform().SetParent(nullptr); }, // the last one
        [&] {
            for (std::size_t at : {20u, 0u, 7u, 7u, 15u, 1u})
                world.DestroyImmediate(take(at));
        },
        [&] {
            // Child3, which the first change moved here, returns to the list.
            GameObject& back = elsewhere.transform().GetChild(0).gameObject();
            expected.insert(expected.begin() + 5, &back);
            back.transform().SetParent(&wide.transform());
            back.transform().SetSiblingIndex(5);
        },
        [&] {
            // Place 9 counts without the child itself: it leaves place 2, the seven behind it move
            // up one, and it settles after them.
            GameObject& moved = take(2);
            expected.insert(expected.begin() + 9, &moved);
            moved.transform().SetSiblingIndex(9);
        },
        [&] {
            // By now the list holds 32 children, and 18 of them go, taken from the middle.
            for (int i = 0; i < 18; ++i) // past half the list: the holes are swept out as they go
                world.DestroyImmediate(take(expected.size() / 2));
        },
        [&] { expected.push_back(&GameObject::Create("Joined", &wide.transform())); },
    };
    for (std::size_t step = 0; step < changes.size(); ++step) {
        changes[step]();
        // Switches the list off and on so that the activation walk runs over it; a child passed
        // over on the way back would show as inactive below.
        wide.SetActive(false);
        wide.SetActive(true);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i]->transform().SiblingIndex(), static_cast<int>(i)) << "after change " << step;
            EXPECT_EQ(wide.transform().FindChild(expected[i]->Name()), &expected[i]->transform());
            EXPECT_TRUE(expected[i]->ActiveInHierarchy());
        }
        std::vector<GameObject*> walked, listed;
        for (Handle handle : wide.transform().ChildHandles())
            walked.push_back(world.Resolve(handle));
        for (int i = 0; i < wide.transform().ChildCount(); ++i)
            listed.push_back(&wide.transform().GetChild(i).gameObject());
        EXPECT_EQ(walked, expected) << "after change " << step;
        EXPECT_EQ(listed, expected) << "after change " << step;
    }
    world.DestroyImmediate(wide);
    EXPECT_EQ(world.ObjectCount(), 2u); // Elsewhere and the child that left for the roots
}

// Each change a find could see moves the stamp of the tree it happens in, and only that tree's.
TEST_F(LifecycleTest, ATreeStampMovesWithChangesInItsTreeOnly) {
    World& world = runtime.world();
    GameObject& root = GameObject::Create("Root");
    GameObject& child = GameObject::Create("Child", &root.transform());
    GameObject& deep = GameObject::Create("Deep", &child.transform());
    GameObject& other = GameObject::Create("Other");
    GameObject& visitor = GameObject::Create("Visitor", &other.transform());
    // The changes build on one another in this order: the visitor has to be in Deep's tree before
    // it can move out, and the last step destroys the child that the first one made.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a new child", [&] { GameObject::Create("New", &deep.transform()); }},
        {"deactivated", [&] { child.SetActive(false); }},
        {"activated", [&] { child.SetActive(true); }},
        {"a component added", [&] { deep.AddComponent<Probe>(journal); }},
        {"a component destroyed", [&] { Destroy(*deep.GetComponent<Probe>()); }},
        {"a child moving in", [&] { visitor.transform().SetParent(&deep.transform()); }},
        {"a child moving out", [&] { visitor.transform().SetParent(&other.transform()); }},
        {"a child reordered", [&] { deep.transform().SetSiblingIndex(0); }},
        {"a child destroyed now", [&] { world.DestroyImmediate(deep.transform().GetChild(0).gameObject()); }},
    };
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = world.TreeStamp(deep), otherBefore = world.TreeStamp(other);
        // No frame runs between a change and the checks, so the stamp has to move within the call
        // itself.
        change();
        EXPECT_NE(world.TreeStamp(deep), before) << what;
        EXPECT_EQ(world.TreeStamp(root), world.TreeStamp(deep)) << what << ": one stamp for the whole tree";
        // The label decides what is expected: the two moves of the visitor touch both trees, so a
        // new change may begin with these words only if it touches Other too.
        const bool touchesOther = std::string(what).starts_with("a child moving");
        EXPECT_EQ(world.TreeStamp(other) != otherBefore, touchesOther) << what;
    }
    EXPECT_NE(world.TreeStamp(root), world.TreeStamp(other));
}

// Changes made with no stamp read in between may share one step of the stamps, as a build's do; what a reader sees
// afterwards must be what a step per change would show.
TEST_F(LifecycleTest, ChangesWithNoReadBetweenThemShowAsTheyWouldOneByOne) {
    World& world = runtime.world();
    GameObject& root = GameObject::Create("Root");
    GameObject& child = GameObject::Create("Child", &root.transform());
    GameObject& deep = GameObject::Create("Deep", &child.transform());
    GameObject& side = GameObject::Create("Side", &root.transform());
    GameObject& other = GameObject::Create("Other");
    struct Batch {
        const char* what;
        std::function<GameObject*()> run; // returns a root the batch made, if any
        std::vector<GameObject*> changed; // every object whose subtree the batch changed
        // Whether objects or components came, went or moved; switching alone moves the scene stamp
        // but not the structure stamp.
        bool structural;
    };
    const Batch batches[] = {
        {"objects built one under another",
         [&] {
             GameObject& a = GameObject::Create("A", &deep.transform());
             GameObject::Create("B", &a.transform()).AddComponent<Probe>(journal);
             GameObject::Create("C", &deep.transform()).SetActive(false);
             return nullptr;
         },
         {&root, &child, &deep},
         true},
        {"switched off and on",
         [&] {
             // Deep is not among the changed objects: its active state follows Child, but nothing
             // in its own subtree was switched.
             child.SetActive(false), child.SetActive(true);
             return nullptr;
         },
         {&root, &child},
         false},
        {"switched off, then a component added",
         [&] {
             side.SetActive(false);
             side.AddComponent<Probe>(journal);
             return nullptr;
         },
         {&root, &side},
         true},
        {"made under one object and moved out to be a root",
         [&] {
             // Counts as a change for Deep and those above it, although Moved is gone from there
             // when the stamps are next read.
             GameObject& moved = GameObject::Create("Moved", &deep.transform());
             moved.transform().SetParent(nullptr);
             return &moved;
         },
         {&root, &child, &deep},
         true},
        {"destroyed and a new root made in its slot",
         [&] {
             world.DestroyImmediate(GameObject::Create("Gone", &side.transform()));
             return &GameObject::Create("New");
         },
         {&root, &side},
         true},
        {"moved into another tree",
         [&] {
             // Other gains and loses a child within one batch and ends with the children it had,
             // yet its stamp must move too.
             GameObject::Create("Visitor", &other.transform()).transform().SetParent(&side.transform());
             return nullptr;
         },
         {&root, &side, &other},
         true},
    };
    for (const Batch& batch : batches) {
        const GameObject* watched[] = {&root, &child, &deep, &side, &other};
        // The stamps are read before the batch and not again until it is done; a read inside run
        // would undo the case under test, changes with none in between.
        std::vector<std::uint64_t> stamps;
        for (const GameObject* object : watched)
            stamps.push_back(world.SubtreeStamp(*object));
        const std::uint64_t scene = world.SceneStamp(), structure = world.StructureStamp();
        GameObject* madeRoot = batch.run();
        for (std::size_t i = 0; i < std::size(watched); ++i) {
            const bool changed =
                std::find(batch.changed.begin(), batch.changed.end(), watched[i]) != batch.changed.end();
            EXPECT_EQ(world.SubtreeStamp(*watched[i]) != stamps[i], changed)
                << batch.what << ": " << watched[i]->Name();
        }
        EXPECT_NE(world.SceneStamp(), scene) << batch.what;
        EXPECT_EQ(world.StructureStamp() != structure, batch.structural) << batch.what;
        if (madeRoot) {
            // Stamps grow, so a root made in the batch must have one newer than the whole scene's
            // before it, even when it reuses the slot of a destroyed object.
            EXPECT_GT(world.TreeStamp(*madeRoot), scene) << batch.what;
            EXPECT_NE(world.TreeStamp(*madeRoot), world.TreeStamp(root)) << batch.what << ": two trees, one stamp";
            EXPECT_NE(world.TreeStamp(*madeRoot), world.TreeStamp(other)) << batch.what << ": two trees, one stamp";
        }
    }
}

TEST_F(LifecycleTest, InstantiateBuildsTheWholeTreeBeforeAwake) {
    // Outside a recipe, AddComponent on an active object wakes the component at once; inside one,
    // waking waits until the recipe has returned, which is why "built" comes first.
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

// The copy wakes top down in creation order, each part only if it is still active when its turn comes, wherever
// an earlier Awake moved or hid it.
TEST_F(LifecycleTest, AnAwakeThatMovesAndHidesPartsOfTheCopyDecidesWhatWakesNext) {
    struct Rearranger : Component {
        void Awake() override {
            Transform& root = transform();
            root.GetChild(2).SetParent(&root.GetChild(0));  // the last part moves under the first
            root.GetChild(1).gameObject().SetActive(false); // the middle one is hidden before it wakes
        }
    };
    Template recipe("Copy", [this](GameObject& root) {
        root.AddComponent<Rearranger>();
        for (const char* name : {"A", "B", "C"}) {
            GameObject& part = MakeProbed(name, &root.transform());
            MakeProbed(std::string(name) + "1", &part.transform());
        }
    });
    GameObject& copy = Instantiate(recipe);
    // The tree is now A with A1, C and C1, and B with B1. B is inactive when its turn comes, so it
    // and B1 are passed over and wake only when B is switched on.
    EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "C.Awake", "C.OnEnable",
                                     "C1.Awake", "C1.OnEnable"));
    journal.clear();
    copy.transform().GetChild(1).gameObject().SetActive(true);
    EXPECT_THAT(journal, ElementsAre("B.Awake", "B.OnEnable", "B1.Awake", "B1.OnEnable"));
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
    // The line names the callback, the component's type and the object, followed by the
    // exception's own text.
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
    // With the holder off, b is out too, although its own switch is still on, so c is the one
    // left.
    holder.SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Gate"), std::vector<GameObject*>{&c});
    EXPECT_EQ(GameObject::Find("Nobody"), nullptr);
}

TEST_F(LifecycleTest, ComponentFindsByType) {
    GameObject& parent = MakeProbed("Parent");
    GameObject& child = MakeProbed("Child", &parent.transform());
    // Searches down and up begin with the object itself, so each finds that object's own Probe
    // first.
    EXPECT_EQ(parent.GetComponentInChildren<Probe>(), parent.GetComponent<Probe>());
    EXPECT_EQ(child.GetComponentInParent<Probe>(), child.GetComponent<Probe>());
    EXPECT_EQ(parent.GetComponentsInChildren<Probe>().size(), 2u);
    parent.SetActive(false);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    // Passing true includes inactive objects, which the search would otherwise skip.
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
    // Called directly, the exception reaches the caller; thrown from Update, it is caught around
    // the callback, so reached stays 0 and the log gets the text.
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
    // One second holds 50 physics steps of 0.02 seconds.
    EXPECT_EQ(probe.fixedUpdates - before, 50);
}

// Notes its frame callbacks in the journal and runs each hook once, from inside the callback it is set for.
class Hooked : public Component {
public:
    Hooked(std::vector<std::string>& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    std::function<void()> onStart, onUpdate, onFixedUpdate;
    int* fixedUpdates = nullptr; // counted outside, so it can be read after the component is gone

    void Start() override { Run("Start", onStart); }
    void Update() override { Run("Update", onUpdate); }
    void FixedUpdate() override {
        if (fixedUpdates) ++*fixedUpdates;
        // The hook is moved out of the member before it runs. It may thus destroy this component
        // without ending the function that is running, and a hook set from inside stays for the
        // next call. Nothing here touches a member afterwards.
        if (auto hook = std::exchange(onFixedUpdate, nullptr)) hook();
    }

private:
    void Run(const char* callback, std::function<void()>& hook) {
        journal_.push_back(label_ + "." + callback);
        if (auto once = std::exchange(hook, nullptr)) once();
    }
    std::vector<std::string>& journal_;
    std::string label_;
};

struct SchedulingTest : LifecycleTest {
    // Switches the object off before the component is added, so an inactive one has neither woken
    // nor started when the test gets it.
    Hooked& Make(const std::string& label, bool active = true) {
        GameObject& object = GameObject::Create(label);
        object.SetActive(active);
        return object.AddComponent<Hooked>(journal, label);
    }
    // Returns what this one frame wrote, as a copy, so a later call does not change an earlier
    // result.
    std::vector<std::string> Frame() {
        journal.clear();
        runtime.Frame();
        return journal;
    }
};

TEST_F(SchedulingTest, ChangesDuringTheUpdatesTakeEffectForLaterComponentsAtOnceAndEarlierOnesNextFrame) {
    Hooked& a = Make("A");
    Hooked& b = Make("B");
    Hooked& c = Make("C");
    Hooked& d = Make("D");
    runtime.Frame();
    c.SetEnabled(false);
    EXPECT_THAT(Frame(), ElementsAre("A.Update", "B.Update", "D.Update"));

    // B and C both come after A, so within this frame B loses its update and C gets one.
    a.onUpdate = [&] {
        b.gameObject().SetActive(false);
        c.SetEnabled(true);
    };
    d.onUpdate = [&] { // after its turn: A is called again only next frame, and once
        a.SetEnabled(false);
        a.SetEnabled(true);
    };
    EXPECT_THAT(Frame(), ElementsAre("A.Update", "C.Update", "D.Update"));
    EXPECT_THAT(Frame(), ElementsAre("A.Update", "C.Update", "D.Update"));

    // D runs last, so its changes come too late for this frame: C has had its update and B's turn
    // is over.
    d.onUpdate = [&] {
        b.gameObject().SetActive(true);
        c.gameObject().SetActive(false);
    };
    EXPECT_THAT(Frame(), ElementsAre("A.Update", "C.Update", "D.Update"));
    EXPECT_THAT(Frame(), ElementsAre("A.Update", "B.Update", "D.Update"));
    // C comes back in the very frame that activates it, in its old place between B and D and
    // without a second Start.
    a.onUpdate = [&] { c.gameObject().SetActive(true); };
    EXPECT_THAT(Frame(), ElementsAre("A.Update", "B.Update", "C.Update", "D.Update"));
}

TEST_F(SchedulingTest, ComponentsAddedOrActivatedDuringTheStartsStartInCreationOrder) {
    Hooked& early = Make("Early", false);
    Hooked& a = Make("A");
    Hooked& late = Make("Late", false);
    a.onStart = [&] {
        early.gameObject().SetActive(true); // its turn has passed: next frame
        late.gameObject().SetActive(true);
        GameObject::Create("Added").AddComponent<Hooked>(journal, "Added"); // waits for the next frame
    };
    // Late was made before this frame and its turn is still to come, so it starts and updates now.
    // Early is past its turn and, not having started, gets no update either.
    EXPECT_THAT(Frame(), ElementsAre("A.Start", "Late.Start", "A.Update", "Late.Update"));
    EXPECT_THAT(Frame(),
                ElementsAre("Early.Start", "Added.Start", "Early.Update", "A.Update", "Late.Update", "Added.Update"));

    // Runs after the starts of this frame are done, so Second starts in the next one, and updates
    // last there as the newest component.
    a.onUpdate = [&] { a.gameObject().AddComponent<Hooked>(journal, "Second"); };
    EXPECT_THAT(Frame(), ElementsAre("Early.Update", "A.Update", "Late.Update", "Added.Update"));
    EXPECT_THAT(Frame(), ElementsAre("Second.Start", "Early.Update", "A.Update", "Late.Update", "Added.Update",
                                     "Second.Update"));
}

TEST_F(SchedulingTest, ComponentsDestroyedDuringTheFixedUpdatesAreNotCalledAgain) {
    int aSteps = 0, bSteps = 0, cSteps = 0;
    Hooked& a = Make("A");
    Hooked& b = Make("B");
    Hooked& c = Make("C");
    a.fixedUpdates = &aSteps;
    b.fixedUpdates = &bSteps;
    c.fixedUpdates = &cSteps;
    Ref<Hooked> cRef(&c);
    runtime.Frame();
    a.onFixedUpdate = [&] {
        // Two ways out: B loses its component, C its whole object at once. Both come after A in
        // the step, and neither is called in it any more.
        Destroy(b);
        runtime.world().DestroyImmediate(c.gameObject());
    };
    // Steps come 50 a second and frames 60, so a frame can pass without a step; this waits for the
    // first one.
    while (aSteps == 0)
        runtime.Frame();
    EXPECT_FALSE(cRef);
    EXPECT_EQ(bSteps, aSteps - 1);
    EXPECT_EQ(cSteps, aSteps - 1);
    runtime.RunSeconds(0.1);
    // B's object is still found; just its component is gone.
    EXPECT_EQ(GameObject::Find("B")->GetComponent<Hooked>(), nullptr);
    // The step in which B and C dropped out, plus 5 steps in 0.1 seconds: 0 + 1 + 5 = 6.
    EXPECT_EQ(aSteps, bSteps + 1 + 5);
    EXPECT_EQ(cSteps, bSteps);
}

TEST_F(SchedulingTest, AComponentWithOnlyAFixedUpdateGetsItWhileActive) {
    struct Stepper : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    GameObject& object = GameObject::Create("Stepper");
    object.SetActive(false);
    Stepper& stepper = object.AddComponent<Stepper>();
    // An inactive component gets no physics steps, and the missed ones are not made up for later:
    // the full second after its start brings exactly 50.
    runtime.RunSeconds(0.5);
    EXPECT_EQ(stepper.steps, 0);
    object.SetActive(true);
    runtime.Frame(); // started at the end of the Start step, after this frame's physics
    runtime.RunSeconds(1.0);
    EXPECT_EQ(stepper.steps, 50);
    stepper.SetEnabled(false);
    runtime.RunSeconds(0.5);
    EXPECT_EQ(stepper.steps, 50);
}

} // namespace
} // namespace platform
