/*
 * Exercises the physics step through small worlds of boxes: which pairs meet, which enter and exit
 * calls follow and in what order, and how bodies move. Most tests build boxes with the fixture,
 * whose recorders write each contact call into a shared journal, then either let the runtime's
 * clock run or call Step directly, and compare the journal and the contact count. Random tests
 * compare the pair finding, the box overlap test and the pair lists with slow, plain versions of
 * the same rules. Fixed seeds are used where a test makes its own generator.
 */
#include "platform/physics/Physics.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/OrientedBox.h"
#include "platform/physics/PairLists.h"
#include "platform/physics/Rigidbody.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Rounds because the quotient of two times may land just beside a whole number. Calling Step
// directly does not move this clock, so journals of tests that do so read @0 however many steps
// they make.
long PhysicsStepNumber() {
    return std::lround(Clock::current->physicsTime / Clock::current->fixedDelta);
}

// Writes "self.Enter(other)@step" for every contact call it gets.
class ContactRecorder : public Component {
public:
    explicit ContactRecorder(std::vector<std::string>& journal) : journal_(journal) {}
    void OnTriggerEnter(Collider& other) override {
        Note("Enter", other);
        // Runs after the line is in the journal, so a hook that throws or destroys objects still
        // leaves a record of its call.
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }
    std::function<void(Collider&)> onEnter;

private:
    void Note(const char* what, const Collider& other) {
        journal_.push_back(
            fmt::format("{}.{}({})@{}", gameObject().Name(), what, other.gameObject().Name(), PhysicsStepNumber()));
    }
    std::vector<std::string>& journal_;
};

class Mover : public Component {
public:
    explicit Mover(Vec3 stepOffset) : stepOffset_(stepOffset) {}
    // Moves in FixedUpdate, so the offset is applied once per physics step rather than once per
    // frame, and in world space, so a turn of the object does not bend its path.
    void FixedUpdate() override { transform().Translate(stepOffset_, Space::World); }

private:
    Vec3 stepOffset_;
};

// Members are set up in the order they are declared: the runtime must exist before
// Physics::Instance() is asked for the physics that the tests step.
struct PhysicsTest : ::testing::Test {
    Runtime runtime;
    std::vector<std::string> journal;
    Physics& physics = Physics::Instance();

    // What is left out gives a solid, static cube with sides of 1 and no parent. Two such cubes
    // touch when their centres are exactly 1 apart along an axis, which is the distance most cases
    // below are built on.
    struct Recipe {
        bool trigger = false;
        bool body = false;
        Vec3 size{1.0f};
        Transform* parent = nullptr;
    };
    GameObject& Box(const std::string& name, Vec3 position, Recipe recipe) {
        GameObject& object = GameObject::Create(name, recipe.parent);
        // Set after the parent is given, and in world space: callers name the place in the world,
        // whatever the parent's place or scale.
        object.transform().SetPosition(position);
        // Kinematic, so gravity does not pull the box away from where the test puts it.
        if (recipe.body) object.AddComponent<Rigidbody>().SetKinematic(true);
        object.AddComponent<BoxCollider>(kVecZero, recipe.size, recipe.trigger);
        object.AddComponent<ContactRecorder>(journal);
        return object;
    }
    BoxCollider& ColliderOf(GameObject& object) { return *object.GetComponent<BoxCollider>(); }
    // The pass's pairs against a check of every pair of the given objects' colliders.
    ::testing::AssertionResult MatchesAllPairs(const std::vector<GameObject*>& objects) {
        std::size_t expectedCount = 0;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            for (std::size_t j = i + 1; j < objects.size(); ++j) {
                const Collider& a = ColliderOf(*objects[i]);
                const Collider& b = ColliderOf(*objects[j]);
                // The meeting rule in full for these tests: both on, at least one trigger, at
                // least one body, and real overlap of the turned boxes. It does not cover two
                // colliders sharing one body, which never meet, so the objects passed in must not
                // share one.
                const bool expected =
                    a.IsActiveAndEnabled() && b.IsActiveAndEnabled() && (a.IsTrigger() || b.IsTrigger()) &&
                    (a.attachedRigidbody() || b.attachedRigidbody()) && Overlaps(a.WorldBox(), b.WorldBox());
                expectedCount += expected;
                if (physics.InContact(a, b) != expected)
                    return ::testing::AssertionFailure() << i << ", " << j << " expected in contact: " << expected;
            }
        }
        // The loop above asks only about the given pairs. Comparing the totals also catches a pair
        // that physics holds with some other collider or holds for too long.
        if (physics.ContactCount() != expectedCount)
            return ::testing::AssertionFailure() << physics.ContactCount() << " pairs, expected " << expectedCount;
        return ::testing::AssertionSuccess();
    }
    void RunToStep(long step) {
        // Stops at or beyond the step, so callers name one later than the last event they expect:
        // 12 for an exit on step 9. The limit makes a clock that stands still fail the test
        // instead of hanging it.
        ASSERT_TRUE(runtime.RunUntil([&] { return PhysicsStepNumber() >= step; }, 60.0));
    }
};

TEST_F(PhysicsTest, ContactBeginsOnTheFirstStepOfOverlapAndEndsOnTheFirstStepApartTellingBothSides) {
    GameObject& hand = Box("Hand", {0, 0, 0}, {.trigger = true, .body = true});
    hand.AddComponent<Mover>(Vec3(0, 0, 0.5f));
    Box("Coin", {0, 0, 3}, {});
    // After step k the hand is at z = 0.5k: it touches the coin on step 4 and leaves it after step 8.
    RunToStep(12);
    // The half sizes add up to 1, so the boxes meet while |0.5k - 3| <= 1. Step 4 puts the hand at
    // 2, exactly touching; step 8 puts it at 4, still touching; step 9 puts it at 4.5, which is
    // 1.5 away.
    EXPECT_THAT(journal,
                ElementsAre("Hand.Enter(Coin)@4", "Coin.Enter(Hand)@4", "Hand.Exit(Coin)@9", "Coin.Exit(Hand)@9"));
    EXPECT_EQ(physics.ContactCount(), 0u);
}

// Each side across the track and up: boxes whose faces touch meet, a sliver further apart they do not.
TEST_F(PhysicsTest, BoxesTouchingOnAnySideAcrossMeetAndSlightlyApartDoNot) {
    GameObject& hand = Box("Hand", {0, 0, 0}, {.trigger = true, .body = true});
    GameObject& coin = Box("Coin", {0, 0, 0}, {});
    for (const Vec3 side : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0)}) {
        for (const float gap : {0.0f, 0.01f}) {
            hand.transform().SetPosition({0, 0, 0}); // apart from every side first, so each case begins anew
            coin.transform().SetPosition({5, 5, 0});
            physics.Step();
            // Without a gap the centres are 1 apart, the sum of the two half sizes, and sharing a
            // face counts as contact. With the gap they are 1.01 apart.
            coin.transform().SetPosition(side * (1.0f + gap));
            physics.Step();
            EXPECT_EQ(physics.InContact(ColliderOf(hand), ColliderOf(coin)), gap == 0.0f)
                << "side " << side.x << "," << side.y << " gap " << gap;
        }
    }
}

// Only colliders that changed are looked at again: one that stops keeps its pairs, and two standing ones keep
// theirs while a third that touched both moves away.
TEST_F(PhysicsTest, ACollidersPairsOutlastItsMovesAndStandingPairsOutlastANeighboursMoves) {
    GameObject& hand = Box("Hand", {0, 0, -3}, {.trigger = true, .body = true});
    Box("Coin", {0, 0, 0}, {.trigger = true});
    Box("Donut", {0, 0, 0.5f}, {.body = true});
    GameObject& magnet = Box("Magnet", {0, 0, 0.2f}, {.trigger = true, .body = true});
    // The coin is a trigger without a body and the donut a body without a trigger, so they may
    // meet each other; the magnet is both and meets either. The hand at -3 is out of reach, which
    // leaves three pairs and six calls.
    physics.Step();
    EXPECT_THAT(journal,
                UnorderedElementsAre("Coin.Enter(Donut)@0", "Donut.Enter(Coin)@0", "Magnet.Enter(Coin)@0",
                                     "Coin.Enter(Magnet)@0", "Magnet.Enter(Donut)@0", "Donut.Enter(Magnet)@0"));
    journal.clear();
    for (int step = 1; step <= 8; ++step) {
        // Step 2 leaves the hand at -1.6, step 3 at -0.9, within 1 of the coin but 1.4 from the
        // donut. From step 4 on it is no longer set, so its new pair has to last through five
        // steps in which it does not change.
        if (step <= 3) hand.transform().SetPosition({0, 0, -3.0f + 0.7f * float(step)}); // onto the coin on step 3
        // Step 1 puts the magnet at 0.7, still touching both. Step 2 puts it at 1.2, more than 1
        // from the coin at 0, and step 3 at 1.7, which is 1.2 from the donut at 0.5.
        magnet.transform().SetPosition({0, 0, 0.2f + 0.5f * float(step)}); // off the coin on step 2, the donut on 3
        physics.Step();
    }
    EXPECT_THAT(journal, UnorderedElementsAre("Magnet.Exit(Coin)@0", "Coin.Exit(Magnet)@0", "Hand.Enter(Coin)@0",
                                              "Coin.Enter(Hand)@0", "Magnet.Exit(Donut)@0", "Donut.Exit(Magnet)@0"));
    EXPECT_TRUE(physics.InContact(ColliderOf(hand), *GameObject::Find("Coin")->GetComponent<BoxCollider>()));
    EXPECT_EQ(physics.ContactCount(), 2u); // the hand and the coin, the coin and the donut
}

// Contacts are told only to components that override a trigger callback; overriding either one is enough.
class ExitListener : public Component {
public:
    explicit ExitListener(std::vector<std::string>& journal) : journal_(journal) {}
    void OnTriggerExit(Collider& other) override {
        journal_.push_back(gameObject().Name() + " left " + other.gameObject().Name());
    }

private:
    std::vector<std::string>& journal_;
};
// CallbacksOf gives a mask at compile time, and a non-zero overlap with kTriggers marks a type
// that wants contact calls. ExitListener overrides just the exit, so it shows that one callback is
// enough; Mover and BoxCollider override neither.
static_assert(Component::CallbacksOf<ExitListener>() & Component::kTriggers);
static_assert(Component::CallbacksOf<ContactRecorder>() & Component::kTriggers);
static_assert(!(Component::CallbacksOf<Mover>() & Component::kTriggers));
static_assert(!(Component::CallbacksOf<BoxCollider>() & Component::kTriggers));

TEST_F(PhysicsTest, AComponentOverridingOnlyTheExitIsToldOfTheExit) {
    GameObject& hand = Box("Hand", {0, 0, 0}, {.trigger = true, .body = true});
    hand.AddComponent<ExitListener>(journal);
    hand.AddComponent<Mover>(Vec3(0, 0, 0.5f));
    Box("Coin", {0, 0, 3}, {});
    RunToStep(12);
    // Components on one object are told in the order they were added, recorder first, and both
    // before the other side of the pair. The listener has no line for the enter on step 4.
    EXPECT_THAT(journal, ElementsAre("Hand.Enter(Coin)@4", "Coin.Enter(Hand)@4", "Hand.Exit(Coin)@9", "Hand left Coin",
                                     "Coin.Exit(Hand)@9"));
}

TEST_F(PhysicsTest, OnlyPairsWithATriggerAndABodyMeet) {
    struct Case {
        const char* name;
        Recipe a, b;
        bool meet;
    };
    const Case cases[] = {
        {"two static triggers", {.trigger = true}, {.trigger = true}, false},
        {"static trigger and plain static", {.trigger = true}, {}, false},
        {"two bodies without a trigger", {.body = true}, {.body = true}, false},
        {"trigger and a body", {.trigger = true}, {.body = true}, true},
        {"body trigger and static", {.trigger = true, .body = true}, {}, true},
        {"two body triggers", {.trigger = true, .body = true}, {.trigger = true, .body = true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& a = Box("A", {0, 0, 0}, c.a);
        // Half a unit apart, so the boxes overlap in each case and the outcome rests on the
        // trigger and body flags alone.
        GameObject& b = Box("B", {0, 0.5f, 0}, c.b);
        physics.Step();
        EXPECT_EQ(physics.InContact(ColliderOf(a), ColliderOf(b)), c.meet);
        // One contact gives two calls, one to each side.
        EXPECT_EQ(journal.size(), c.meet ? 2u : 0u);
        World::current->DestroyImmediate(a);
        World::current->DestroyImmediate(b);
        // A step without the two boxes comes before the journal is cleared, so nothing this case
        // left behind can count in the next one.
        physics.Step();
        journal.clear();
    }
}

TEST_F(PhysicsTest, CollidersOfOneBodyNeverMeetEachOther) {
    GameObject& hand = Box("Hand", {0, 0, 0}, {.trigger = true, .body = true});
    // The finger has no body of its own and belongs to the hand's body above it. By trigger, body
    // and overlap the two would qualify, so sharing a body is what keeps them apart.
    Box("Finger", {0, 0, 0}, {.trigger = true, .parent = &hand.transform()});
    physics.Step();
    EXPECT_EQ(physics.ContactCount(), 0u);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(PhysicsTest, SwitchingAColliderOffEndsItsPairsSilentlyAndSwitchingItOnBeginsThemAgain) {
    struct Case {
        const char* name;
        std::function<void(GameObject&coin, GameObject&holder)> off, on;
    };
    const Case cases[] = {
        {"disabled", [](GameObject& coin, GameObject&) { coin.GetComponent<BoxCollider>()->SetEnabled(false); },
         [](GameObject& coin, GameObject&) { coin.GetComponent<BoxCollider>()->SetEnabled(true); }},
        {"deactivated", [](GameObject& coin, GameObject&) { coin.SetActive(false); },
         [](GameObject& coin, GameObject&) { coin.SetActive(true); }},
        {"parent deactivated", [](GameObject&, GameObject& holder) { holder.SetActive(false); },
         [](GameObject&, GameObject& holder) { holder.SetActive(true); }},
        {"object destroyed", [](GameObject& coin, GameObject&) { Destroy(coin); }, nullptr},
        {"collider destroyed", [](GameObject& coin, GameObject&) { Destroy(*coin.GetComponent<BoxCollider>()); },
         nullptr},
        // Left off for a few quiet steps, then destroyed with its holder: its record goes to the next coin.
        {"disabled for good",
         [](GameObject& coin, GameObject&) { coin.GetComponent<BoxCollider>()->SetEnabled(false); }, nullptr},
    };
    GameObject& hand = Box("Hand", {0, 0, 0}, {.trigger = true, .body = true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& holder = GameObject::Create("Holder");
        GameObject& coin = Box("Coin", {0, 0, 0.5f}, {.parent = &holder.transform()});
        // This test runs whole frames rather than single steps, since Destroy takes effect at the
        // end of a frame.
        runtime.Frame();
        runtime.Frame();
        ASSERT_TRUE(physics.InContact(ColliderOf(hand), ColliderOf(coin)));
        journal.clear();

        c.off(coin, holder);
        runtime.RunFrames(3);
        EXPECT_EQ(physics.ContactCount(), 0u);
        // Ending a pair by switching off or destroying is silent: neither side gets an exit,
        // unlike a pair that moves apart.
        EXPECT_THAT(journal, IsEmpty());
        // An empty function means there is no way back. After a destroy the coin reference is
        // dead, so it must not be handed to a callback again.
        if (c.on) {
            c.on(coin, holder);
            runtime.RunFrames(2);
            // The step number is left out of the match because the frames run so far have moved
            // the clock.
            EXPECT_THAT(journal, UnorderedElementsAre(HasSubstr("Hand.Enter(Coin)"), HasSubstr("Coin.Enter(Hand)")));
        }
        // Takes the coin below it along. The hand stays for the next case, so its old pairs must
        // be gone before a new coin is placed.
        Destroy(holder);
        runtime.RunFrames(2);
        journal.clear();
    }
}

TEST_F(PhysicsTest, RotatedBoxesMeetOnlyWhenTheirVolumesOverlapNotJustTheirBounds) {
    struct Case {
        float offset; // along the diagonal between two cubes, A turned 45 degrees about y
        float turnB;
        bool meet;
    };
    // Turned alike, the facing sides are 0.5 from each centre along the diagonal: they meet up to an offset of
    // 1/sqrt(2). B unturned meets A's side with its corner, up to an offset of 0.5 + 0.5 / sqrt(2), about 0.85.
    for (const Case c : {Case{0.8f, 45, false}, Case{0.6f, 45, true}, Case{1.0f, 0, false}, Case{0.75f, 0, true}}) {
        GameObject& a = Box("A", {0, 0, 0}, {.trigger = true, .body = true});
        GameObject& b = Box("B", {c.offset, 0, c.offset}, {});
        a.transform().SetEulerAngles({0, 45, 0});
        b.transform().SetEulerAngles({0, c.turnB, 0});
        // Makes sure the case tests what it is meant to: the upright bounds overlap even where the
        // boxes do not. For offset 0.8 with both turned, the bounds reach 0.707 each, 1.414
        // together, while the centres are 1.13 apart along the diagonal and the facing sides reach
        // only 1.
        ASSERT_TRUE(ColliderOf(a).WorldBounds().Intersects(ColliderOf(b).WorldBounds()));
        physics.Step();
        EXPECT_EQ(physics.InContact(ColliderOf(a), ColliderOf(b)), c.meet) << c.offset;
        World::current->DestroyImmediate(a);
        World::current->DestroyImmediate(b);
    }
}

// The separating-axis test one axis at a time, as plainly as it reads: the four-lane test must give its answers.
bool OverlapsOneAxisAtATime(const OrientedBox& a, const OrientedBox& b) {
    // Half the length of the box's shadow on d. It grows with the length of d just as the offset's
    // projection does, so d need not be normalised before the two are compared.
    auto radius = [](const OrientedBox& box, const Vec3& d) {
        return box.half.x * std::abs(glm::dot(box.axis[0], d)) + box.half.y * std::abs(glm::dot(box.axis[1], d)) +
               box.half.z * std::abs(glm::dot(box.axis[2], d));
    };
    const Vec3 offset = b.center - a.center;
    auto separates = [&](const Vec3& d, float minLengthSquared) {
        // Two parallel edges have a cross product of nearly nothing, which names no direction;
        // rounding noise along it could claim a gap that is not there, so such an axis is passed
        // over.
        if (glm::dot(d, d) <= minLengthSquared) return false;
        // Strictly greater: boxes that just touch are not separated.
        return std::abs(glm::dot(offset, d)) > radius(a, d) + radius(b, d);
    };
    // A face's normal is taken as the cross of its two edges, not as the third axis, because in a
    // skewed box the axes are not at right angles to each other.
    for (const OrientedBox* box : {&a, &b})
        for (int i = 0; i < 3; ++i)
            if (separates(glm::cross(box->axis[(i + 1) % 3], box->axis[(i + 2) % 3]), 0.0f)) return false;
    // With the same edges on both boxes, each edge cross is either nothing or a face normal
    // already tried above, so the nine crosses below cannot add a gap.
    if (a.axis[0] == b.axis[0] && a.axis[1] == b.axis[1] && a.axis[2] == b.axis[2]) return true;
    // The limit scales with both edge lengths, so it acts on the angle alone: the squared cross is
    // the squared lengths times the sine squared, and 1e-10 passes over edges within a sine of
    // 1e-5 of parallel, for small and large boxes alike.
    for (const Vec3& edgeA : a.axis)
        for (const Vec3& edgeB : b.axis)
            if (separates(glm::cross(edgeA, edgeB), glm::dot(edgeA, edgeA) * glm::dot(edgeB, edgeB) * 1e-10f))
                return false;
    return true;
}

TEST(OrientedBoxTest, OverlapsGivesTheOneAxisAtATimeAnswerForTurnedScaledTouchingAndSkewedBoxes) {
    // The seed is fixed, so a case number in a failure leads back to the same boxes on the next
    // run with the same library.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.1f, 2.0f), angle(-180.0f, 180.0f);
    const float quarterTurns[] = {0.0f, 90.0f, 180.0f, 45.0f};
    int overlapping = 0;
    int apart = 0;
    for (int i = 0; i < 20000; ++i) {
        // Four kinds take turns: yaw only, boxes laid side by side, freely turned boxes, and a
        // second box skewed by its parent.
        const int kind = i % 4;
        auto turn = [&] {
            // Yaw alone (edges parallel to y on both: crosses of nothing), quarter turns (faces shared exactly),
            // or anything.
            if (kind == 0) return QuatFromEuler({0.0f, angle(random), 0.0f});
            if (kind == 1) return QuatFromEuler({quarterTurns[random() % 4], quarterTurns[random() % 4], 0.0f});
            return QuatFromEuler({angle(random), angle(random), angle(random)});
        };
        const BoxShape shapeA{{0.0f, 0.0f, 0.0f},
                              kind == 1 ? Vec3{1.0f} : Vec3{size(random), size(random), size(random)}};
        const BoxShape shapeB{{unit(random) * 0.2f, 0.0f, 0.0f}, {size(random), size(random), size(random)}};
        const OrientedBox a = OrientedBox::Place({0.0f, 0.0f, 0.0f}, turn(), {1.0f, 1.0f, 1.0f}, shapeA);
        OrientedBox b =
            kind == 3
                // Under a parent scaled unevenly and turned: the edges are no longer square to each other.
                ? OrientedBox::Place(glm::mat4_cast(turn()) *
                                         glm::scale(glm::mat4(1.0f), {size(random), size(random), 1.0f}) *
                                         glm::mat4_cast(turn()),
                                     shapeB)
                : OrientedBox::Place({unit(random), unit(random), unit(random)}, turn(), {1.0f, 1.0f, 1.0f}, shapeB);
        if (kind == 1) { // side by side along x, exactly touching or a hair apart
            // Replaces the box placed above. B has its centre at 1 and sides of 1, so its near
            // face is at 0.5, where the face of a unit cube at the origin lies after quarter
            // turns.
            b = OrientedBox::Place({0.0f, 0.0f, 0.0f}, QuatIdentity(), {1.0f, 1.0f, 1.0f},
                                   {{1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}});
            // At 1.0 neighbouring floats are about 1.2e-7 apart, so 1e-6 survives the addition and
            // moves the box by roughly eight of them.
            b.center.x += (random() % 2) ? 0.0f : 1e-6f;
        }
        // The factor 0 keeps the touching boxes exactly where they were laid; the others are
        // spread by up to 1.5 on each axis.
        b.center += Vec3{unit(random), unit(random), unit(random)} * (kind == 1 ? 0.0f : 1.5f);
        const bool expected = OverlapsOneAxisAtATime(a, b);
        ASSERT_EQ(Overlaps(a, b), expected) << "case " << i;
        // Compared with the plain test in the same order rather than with expected: for boxes that
        // barely touch, rounding may give the two orders different answers.
        ASSERT_EQ(Overlaps(b, a), OverlapsOneAxisAtATime(b, a)) << "case " << i;
        (expected ? overlapping : apart) += 1;
    }
    // Guards the test itself: if the random boxes nearly all met or nearly all missed, agreement
    // would prove little. At least a tenth of the 20000 cases must fall on each side.
    EXPECT_GT(overlapping, 2000);
    EXPECT_GT(apart, 2000);
}

TEST_F(PhysicsTest, WorldBoundsFollowCentreSizeRotationAndParentScale) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetLocalScale({2, 2, 2});
    parent.transform().SetPosition({10, 0, 0});
    GameObject& child = Box("Child", {10, 0, 0}, {.size = {1, 2, 4}, .parent = &parent.transform()});
    ColliderOf(child).SetCenter({0, 0, 1});
    child.transform().SetLocalEulerAngles({0, 90, 0}); // local z turns to world x
    const Bounds bounds = ColliderOf(child).WorldBounds();
    // The parent doubles everything: the centre offset 1 along the turned z moves the middle from
    // 10 to 12, and the half depth of 2 becomes 4, so x runs from 8 to 16.
    EXPECT_NEAR(bounds.min.x, 10 + 2 * (1 - 2), 1e-4);
    EXPECT_NEAR(bounds.max.x, 10 + 2 * (1 + 2), 1e-4);
    EXPECT_NEAR(bounds.Size().y, 4, 1e-4);
    // The quarter turn lays the local x side along world z: 1 times the scale 2.
    EXPECT_NEAR(bounds.Size().z, 2, 1e-4);
}

TEST_F(PhysicsTest, TriggerUnderAParentWithABodyReportsToBothObjects) {
    GameObject& hand = GameObject::Create("Hand");
    hand.AddComponent<Rigidbody>().SetKinematic(true);
    hand.AddComponent<ContactRecorder>(journal);
    Box("Palm", {0, 0, 0}, {.trigger = true, .parent = &hand.transform()});
    Box("Coin", {0, 0, 0.5f}, {});
    physics.Step();
    // The collider's own object hears first, then the object that carries its body. The coin is
    // told once, and the collider it is given is the palm's, not something on the hand.
    EXPECT_THAT(journal, ElementsAre("Palm.Enter(Coin)@0", "Hand.Enter(Coin)@0", "Coin.Enter(Palm)@0"));
}

TEST_F(PhysicsTest, AColliderFollowsItsParentsMovesAndReparenting) {
    GameObject& hand = Box("Hand", {0, 0, 0}, {.trigger = true, .body = true});
    GameObject& track = GameObject::Create("Track");
    GameObject& coin = Box("Coin", {0, 0, 5}, {.parent = &track.transform()});
    physics.Step();
    ASSERT_EQ(physics.ContactCount(), 0u);

    // Only the parent is moved. The coin keeps its local z of 5, and its world z goes from 5 to 0,
    // onto the hand.
    track.transform().SetPosition({0, 0, -5});
    physics.Step();
    EXPECT_TRUE(physics.InContact(ColliderOf(hand), ColliderOf(coin)));

    coin.transform().SetParent(nullptr, false); // keeps local z 5: back out of reach
    physics.Step();
    EXPECT_EQ(physics.ContactCount(), 0u);
    EXPECT_THAT(journal,
                ElementsAre("Hand.Enter(Coin)@0", "Coin.Enter(Hand)@0", "Hand.Exit(Coin)@0", "Coin.Exit(Hand)@0"));
}

TEST_F(PhysicsTest, ABodyAddedOrRemovedAboveAColliderChangesWhatItMeets) {
    GameObject& piece = Box("Piece", {0, 0, 0}, {});
    GameObject& gate = Box("Gate", {0, 0, 0.5f}, {.trigger = true});
    physics.Step();
    ASSERT_EQ(physics.ContactCount(), 0u);

    // Neither box had a body, so they overlapped without meeting. Nothing moves here: the new body
    // alone must make physics look at the piece again.
    Rigidbody& body = piece.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    physics.Step();
    EXPECT_TRUE(physics.InContact(ColliderOf(piece), ColliderOf(gate)));

    Destroy(body);
    runtime.Frame(); // destruction at the end of the frame
    physics.Step();
    EXPECT_EQ(physics.ContactCount(), 0u);
    // There are just the two enter lines: losing the body ends the pair without an exit call, as
    // switching a collider off does.
    EXPECT_THAT(journal, UnorderedElementsAre("Piece.Enter(Gate)@0", "Gate.Enter(Piece)@0"));

    // A body above a collider that stood still for a few steps.
    GameObject& holder = GameObject::Create("Holder");
    holder.AddComponent<Rigidbody>().SetKinematic(true);
    piece.transform().SetParent(&holder.transform());
    // Several steps let the piece settle as unchanged, so that the removal below has to reach a
    // collider that has not moved lately.
    for (int step = 0; step < 3; ++step)
        physics.Step();
    EXPECT_TRUE(physics.InContact(ColliderOf(piece), ColliderOf(gate)));
    Destroy(*holder.GetComponent<Rigidbody>());
    runtime.Frame();
    physics.Step();
    EXPECT_EQ(physics.ContactCount(), 0u);

    // Moved under an object that has had a body all along.
    GameObject& carrier = GameObject::Create("Carrier");
    carrier.AddComponent<Rigidbody>().SetKinematic(true);
    physics.Step();
    // The carrier stands at the origin like the piece, so the change of parent alters the body the
    // piece belongs to and not its place.
    piece.transform().SetParent(&carrier.transform());
    physics.Step();
    EXPECT_TRUE(physics.InContact(ColliderOf(piece), ColliderOf(gate)));
}

TEST_F(PhysicsTest, AnExceptionInOnTriggerEnterLeavesTheOtherCallsToRun) {
    GameObject& hand = Box("Hand", {0, 0, 0}, {.trigger = true, .body = true});
    // Set while the hand has a single recorder, so the one that throws is the first of the two and
    // the second is still waiting for its call.
    hand.GetComponent<ContactRecorder>()->onEnter = [](Collider&) { throw std::runtime_error("boom"); };
    hand.AddComponent<ContactRecorder>(journal);
    Box("Coin", {0, 0, 0.5f}, {});
    physics.Step();
    // The hand's line comes twice, once from each of its recorders, and the coin is told after
    // them. The throwing recorder had already made its note.
    EXPECT_THAT(journal, ElementsAre("Hand.Enter(Coin)@0", "Hand.Enter(Coin)@0", "Coin.Enter(Hand)@0"));
    int errors = 0;
    for (const LogLine& line : Log::Captured()) {
        if (line.level != LogLevel::Error) continue;
        ++errors;
        // The log must name the callback that failed as well as the exception's own text.
        EXPECT_THAT(line.text, HasSubstr("OnTriggerEnter"));
        EXPECT_THAT(line.text, HasSubstr("boom"));
    }
    EXPECT_EQ(errors, 1);
}

TEST_F(PhysicsTest, CallbacksThatDestroyOrCreateCollidersAreSeenByTheRestOfTheStep) {
    GameObject& hand = Box("Hand", {0, 0, 0}, {.trigger = true, .body = true});
    Box("Cash", {0, 0, 0.2f}, {});
    GameObject& coin = Box("Coin", {0, 0, 0.4f}, {});
    hand.GetComponent<ContactRecorder>()->onEnter = [&](Collider& other) {
        // Acts on the cash alone. When Spawned enters on the next step the hook runs again, and by
        // then the coin it refers to is gone.
        if (other.gameObject().Name() != "Cash") return;
        World::current->DestroyImmediate(coin);
        Box("Spawned", {0, 0, 0.1f}, {});
    };
    physics.Step();
    // The hand also overlapped the coin when the step began, but the coin died in the cash's call,
    // so its own contact is not told. The box made in that call is not met until the next step.
    EXPECT_THAT(journal, ElementsAre("Hand.Enter(Cash)@0", "Cash.Enter(Hand)@0"));
    journal.clear();
    physics.Step();
    // Only the new box enters; the pair with the cash goes on from the step before and is not told
    // again.
    EXPECT_THAT(journal, ElementsAre("Hand.Enter(Spawned)@0", "Spawned.Enter(Hand)@0"));
}

// A move reaches every collider below the moved object, however deep, and two colliders on one object both follow
// it until one of them is removed.
TEST_F(PhysicsTest, CollidersDeepBelowAMovedObjectFollowItAndARemovedOneIsForgotten) {
    GameObject& hand = Box("Hand", {0, 0, 0}, {.trigger = true, .body = true});
    GameObject& level = GameObject::Create("Level");
    GameObject& items = GameObject::Create("Items", &level.transform());
    GameObject& coin = Box("Coin", {0, 0, 20}, {.parent = &items.transform()});
    // Two colliders on one object at different places: the first at z 20, this one 4 nearer, at
    // 16. ColliderOf finds the first.
    BoxCollider& second = coin.AddComponent<BoxCollider>(Vec3{0, 0, -4}, kVecOne, false);
    physics.Step();
    ASSERT_EQ(physics.ContactCount(), 0u);

    level.transform().SetPosition({0, 0, -16}); // the second box reaches the hand, the first does not
    physics.Step();
    EXPECT_TRUE(physics.InContact(ColliderOf(hand), second));
    EXPECT_FALSE(physics.InContact(ColliderOf(hand), ColliderOf(coin)));

    Destroy(second);
    runtime.Frame();
    // Brings the first box from z 20 to 0, onto the hand. With the second collider removed, one
    // pair is left to count.
    level.transform().SetPosition({0, 0, -20});
    physics.Step();
    EXPECT_TRUE(physics.InContact(ColliderOf(hand), ColliderOf(coin)));
    EXPECT_EQ(physics.ContactCount(), 1u);
}

// A runtime started and ended inside another one leaves the outer one's moves to it.
TEST_F(PhysicsTest, ARuntimeInsideAnotherDoesNotTakeItsMoves) {
    GameObject& hand = Box("Hand", {0, 0, 0}, {.trigger = true, .body = true});
    GameObject& coin = Box("Coin", {0, 0, 5}, {});
    physics.Step();
    // Left waiting on purpose: no outer step has seen this move when the inner runtime starts, so
    // it would be lost if the inner one took it or cleared it.
    coin.transform().SetPosition({0, 0, 0.5f});
    {
        Runtime inner;
        GameObject& other = GameObject::Create("Other");
        other.AddComponent<BoxCollider>();
        other.transform().SetPosition({1, 0, 0});
        // Here Instance() gives the inner runtime's physics, while the fixture's physics still
        // refers to the outer one, which is stepped after the block.
        Physics::Instance().Step();
    }
    physics.Step();
    EXPECT_TRUE(physics.InContact(ColliderOf(hand), ColliderOf(coin)));
}

TEST_F(PhysicsTest, ContactsMatchAnAllPairsCheckWhileCollidersMoveAndSwitch) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 60; ++i) {
        const Vec3 position(Random::Range(-2.0f, 2.0f), 0.0f, Random::Range(0.0f, 20.0f));
        GameObject& object =
            Box(fmt::format("B{}", i), position,
                {.trigger = i % 2 == 0, .body = i % 3 == 0, .size = Vec3(Random::Range(0.3f, 3.0f), 1.0f, 1.0f)});
        // Some boxes are turned, so that overlapping bounds alone do not decide their pairs.
        if (i % 7 == 0) object.transform().SetEulerAngles({0, Random::Range(0.0f, 90.0f), 0});
        objects.push_back(&object);
    }
    for (int step = 0; step < 40; ++step) {
        for (int n = 0; n < 10; ++n) {
            GameObject& object = *objects[Random::Range(0, 60)];
            object.transform().Translate({Random::Range(-0.5f, 0.5f), 0, Random::Range(-1.5f, 1.5f)}, Space::World);
        }
        for (int n = 0; n < 5; ++n) { // set again where they stand: their pairs stay as they are
            Transform& still = objects[Random::Range(0, 60)]->transform();
            still.SetPosition(still.Position());
        }
        // Switches one collider over in each step, so some are off for a while and come back after
        // others have moved around them.
        BoxCollider& toggled = ColliderOf(*objects[Random::Range(0, 60)]);
        toggled.SetEnabled(!toggled.Enabled());
        BoxCollider& resized = ColliderOf(*objects[Random::Range(0, 60)]);
        resized.SetSize({resized.Size().x, 1.0f, Random::Range(0.5f, 2.0f)});
        if (step % 5 == 0) resized.SetTrigger(!resized.IsTrigger());
        physics.Step();
        // Checked after each step rather than at the end, so a wrong pair is reported at the step
        // that made it.
        ASSERT_TRUE(MatchesAllPairs(objects)) << "step " << step;
    }
}

TEST_F(PhysicsTest, ContactsStayRightWhenMovingCollidersAllCrossEachOtherInOneStep) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 24; ++i)
        objects.push_back(&Box(fmt::format("B{}", i), {0.6f * float(i % 3 - 1), 0, 0.7f * float(i)},
                               {.trigger = i % 2 == 0, .body = i % 3 != 1}));
    // Longer than the neighbourhood of a changed collider while it sweeps past, then short.
    GameObject& rail = Box("Rail", {0, 0, -30}, {.trigger = true, .size = {0.5f, 1, 40}});
    objects.push_back(&rail);
    physics.Step();
    ASSERT_TRUE(MatchesAllPairs(objects));
    for (int step = 1; step <= 6; ++step) {
        for (int i = 0; i < 24; ++i) {
            Transform& transform = objects[i]->transform();
            const Vec3 at = transform.Position();
            // The last box starts at 23 * 0.7 = 16.1, so taking z from 16.1 swaps the ends: the
            // box at 0 lands at 16.1 and the one at 16.1 lands at 0, before the small shift.
            // Nearly every order along z changes in one step.
            transform.SetPosition({at.x, 0, 16.1f - at.z + 0.3f * float(step)}); // the row turned end for end
        }
        rail.transform().Translate({0, 0, 10}, Space::World);
        // On step 3 the rail covered z -20 to 20, the whole row. Now it stands at 10 and covers
        // just 8 to 12, so many of its pairs end in the same step.
        if (step == 4) ColliderOf(rail).SetSize({0.5f, 1, 4});
        physics.Step();
        ASSERT_TRUE(MatchesAllPairs(objects)) << "step " << step;
    }
}

// Bodies that are no trigger crowd a few triggers (one longer than a changed collider's neighbourhood) and move
// a little, then jump far through the crowd: the calls of each step are the pairs an all-pairs check saw begin
// and end, every exit before every enter.
TEST_F(PhysicsTest, CallsMatchAnAllPairsCheckWhileACrowdOfBodiesMovesOrJumps) {
    std::vector<GameObject*> objects, movers;
    for (int i = 0; i < 70; ++i) {
        // Boxes 0 to 11 are triggers without a body and stand still, 12 to 61 are plain bodies,
        // and 62 to 69 are both. The 58 with a body are moved.
        const bool trigger = i < 12 || i >= 62;
        const bool body = i >= 12;
        const Vec3 size(Random::Range(0.4f, 1.6f), 1.0f, i == 0 ? 30.0f : Random::Range(0.4f, 2.5f));
        GameObject& object = Box(fmt::format("B{}", i), {Random::Range(-3.0f, 3.0f), 0, Random::Range(0.0f, 20.0f)},
                                 {.trigger = trigger, .body = body, .size = size});
        objects.push_back(&object);
        if (body) movers.push_back(&object);
    }
    // The pairs of the step before. The calls expected from a step are the differences between
    // this set and the new one.
    std::set<std::pair<std::string, std::string>> touching;
    for (int step = 0; step < 40; ++step) {
        // The first 20 steps shift each body by at most 0.3 on an axis, so many pairs last; the
        // later ones by up to 8, so many are replaced. The clamps keep the crowd together so
        // contacts go on arising.
        const float reach = step < 20 ? 0.3f : 8.0f;
        for (GameObject* mover : movers) {
            const Vec3 at = mover->transform().Position();
            mover->transform().SetPosition({std::clamp(at.x + Random::Range(-reach, reach), -4.0f, 4.0f), 0,
                                            std::clamp(at.z + Random::Range(-reach, reach), -2.0f, 22.0f)});
        }
        journal.clear();
        physics.Step();
        std::set<std::pair<std::string, std::string>> now;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            for (std::size_t j = i + 1; j < objects.size(); ++j) {
                const Collider& a = ColliderOf(*objects[i]);
                const Collider& b = ColliderOf(*objects[j]);
                if ((a.IsTrigger() || b.IsTrigger()) && (a.attachedRigidbody() || b.attachedRigidbody()) &&
                    Overlaps(a.WorldBox(), b.WorldBox()))
                    now.insert({objects[i]->Name(), objects[j]->Name()});
            }
        }
        // Multisets, because the order among the exits or among the enters is left open, while a
        // call told twice still shows as a difference.
        std::multiset<std::string> exits, enters;
        for (const auto& [a, b] : touching)
            if (!now.count({a, b}))
                exits.insert({fmt::format("{}.Exit({})@0", a, b), fmt::format("{}.Exit({})@0", b, a)});
        for (const auto& [a, b] : now)
            if (!touching.count({a, b}))
                enters.insert({fmt::format("{}.Enter({})@0", a, b), fmt::format("{}.Enter({})@0", b, a)});
        // Cuts the journal at the first enter. An exit told later falls into the second half,
        // where it matches no expected enter, so the comparison also checks the order.
        const auto firstEnter = std::find_if(journal.begin(), journal.end(), [](const std::string& line) {
            return line.find(".Enter(") != std::string::npos;
        });
        EXPECT_EQ(std::multiset<std::string>(journal.begin(), firstEnter), exits) << "step " << step;
        EXPECT_EQ(std::multiset<std::string>(firstEnter, journal.end()), enters) << "step " << step;
        ASSERT_TRUE(MatchesAllPairs(objects)) << "step " << step;
        touching = now;
    }
}

TEST_F(PhysicsTest, BodiesFallUnderGravityUnlessKinematicOrWithoutGravity) {
    GameObject& falling = GameObject::Create("Falling");
    GameObject& kinematic = GameObject::Create("Kinematic");
    GameObject& floating = GameObject::Create("Floating");
    for (GameObject* object : {&falling, &kinematic, &floating}) {
        object->transform().SetPosition({0, 10, 0});
        object->AddComponent<Rigidbody>();
    }
    kinematic.GetComponent<Rigidbody>()->SetKinematic(true);
    floating.GetComponent<Rigidbody>()->useGravity = false;
    RunToStep(50);
    // Velocity first, then position, each step: y drops by g dt^2 n(n+1)/2 after n steps.
    EXPECT_NEAR(falling.GetComponent<Rigidbody>()->velocity.y, -9.81f, 1e-3);
    // The drop is 9.81 * 0.0004 * 1275, about 5.003, a little more than the 4.905 of a smooth
    // fall, because each step moves with the speed it has just gained.
    EXPECT_NEAR(falling.transform().Position().y, 10 - 9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3);
    EXPECT_EQ(kinematic.transform().Position().y, 10);
    EXPECT_EQ(floating.transform().Position().y, 10);
}

TEST_F(PhysicsTest, ABodySwitchedOffOrKinematicStaysWhereItIsUntilSwitchedBack) {
    GameObject& holder = GameObject::Create("Holder");
    GameObject& inside = GameObject::Create("Inside", &holder.transform());
    GameObject& alone = GameObject::Create("Alone");
    for (GameObject* object : {&inside, &alone})
        object->AddComponent<Rigidbody>().useGravity = false;
    inside.GetComponent<Rigidbody>()->velocity = {0, 0, 1};
    alone.GetComponent<Rigidbody>()->velocity = {0, 0, 1};
    // Two ways of being switched off: one body by an inactive parent, the other by its own switch.
    holder.SetActive(false);
    alone.GetComponent<Rigidbody>()->SetEnabled(false);
    physics.Step();
    EXPECT_EQ(inside.transform().LocalPosition().z, 0);
    EXPECT_EQ(alone.transform().Position().z, 0);
    holder.SetActive(true);
    alone.GetComponent<Rigidbody>()->SetEnabled(true);
    physics.Step();
    // The speed set before the switch is still there, and the time spent off is not made up: 1 *
    // 0.02 for the single step since.
    EXPECT_NEAR(inside.transform().LocalPosition().z, 0.02f, 1e-6);
    EXPECT_NEAR(alone.transform().Position().z, 0.02f, 1e-6);

    Rigidbody& held = *alone.GetComponent<Rigidbody>();
    held.SetKinematic(true);
    physics.Step();
    EXPECT_NEAR(alone.transform().Position().z, 0.02f, 1e-6) << "a kinematic body moves only where it is put";
    held.SetKinematic(false);
    physics.Step();
    // Being kinematic did not clear the speed either; the body goes on from 0.02 by one more step.
    EXPECT_NEAR(alone.transform().Position().z, 0.04f, 1e-6);
}

TEST_F(PhysicsTest, ForcesChangeVelocityByModeAndMass) {
    GameObject& object = GameObject::Create("Piece");
    Rigidbody& body = object.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.SetMass(2);
    body.AddForce({0, 4, 0}, ForceMode::Impulse);
    // An impulse is divided by the mass at once: 4 / 2 = 2.
    EXPECT_EQ(body.velocity, Vec3(0, 2, 0));
    body.AddForce({1, 0, 0}, ForceMode::VelocityChange);
    // A velocity change leaves the mass out: the full 1 is added to x and y stays as it was.
    EXPECT_EQ(body.velocity, Vec3(1, 2, 0));
    body.AddForce({100, 0, 0}); // over one step of 0.02 s on a mass of 2
    physics.Step();
    // The force waits for the step: 100 * 0.02 / 2 adds 1 to the 1 already there.
    EXPECT_NEAR(body.velocity.x, 2, 1e-5);

    body.SetKinematic(true);
    // A kinematic body ignores it; otherwise y would rise by 50 / 2 = 25.
    body.AddForce({0, 50, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body.velocity.y, 2, 1e-5);
    EXPECT_THROW(body.SetMass(0), std::invalid_argument);
    // Needs a check of its own kind: comparisons with a number that is not one are false, so a
    // plain test for zero or less would let it in.
    EXPECT_THROW(body.SetMass(std::nanf("")), std::invalid_argument);
    // The refused values left the mass as it was.
    EXPECT_EQ(body.Mass(), 2);
}

TEST_F(PhysicsTest, AColliderWithAPositionThatIsNotANumberIsLeftOutWithOneWarning) {
    GameObject& hand = Box("Hand", {0, 0, 0}, {.trigger = true, .body = true});
    Box("Coin", {0, 0, 0.5f}, {});
    hand.transform().SetPosition({std::nanf(""), 0, 0});
    physics.Step();
    // The second step meets the same bad position and must not warn again.
    physics.Step();
    EXPECT_EQ(physics.ContactCount(), 0u);
    int warnings = 0;
    for (const LogLine& line : Log::Captured())
        warnings += line.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    // A usable position brings the collider back: it is left out while its place is bad, not for
    // good.
    hand.transform().SetPosition({0, 0, 0});
    physics.Step();
    EXPECT_EQ(physics.ContactCount(), 1u);
}

// Pairs added, marked, removed by record and as unseen, with the links that fill the holes keeping their mirrors
// right: always what a plain set of pairs holds, seen from both sides.
TEST(PairListsTest, PairsMatchASetThroughAddsClearsAndRemovalsOfUnseenOnes) {
    constexpr std::uint32_t kRecords = 40;
    PairLists lists;
    // Room for the records must be made before any pair names them.
    lists.Resize(kRecords);
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> expected; // pair: the run that saw it
    auto ordered = [](std::uint32_t a, std::uint32_t b) { return std::pair{std::min(a, b), std::max(a, b)}; };
    auto touches = [](auto pair, std::uint32_t r) { return pair.first == r || pair.second == r; };
    std::mt19937 random(3);
    for (std::uint32_t run = 1; run < 20000; ++run) {
        const std::uint32_t a = random() % kRecords;
        // Adds 1 to 39 and wraps at 40, so a record is never paired with itself: from 39, adding 1
        // gives 0.
        const std::uint32_t b = (a + 1 + random() % (kRecords - 1)) % kRecords;
        const std::uint32_t what = random() % 40;
        if (what == 0) {
            // Both sides return how many pairs they dropped, so the count is checked along with
            // the removal.
            EXPECT_EQ(lists.Clear(a), std::erase_if(expected, [&](auto p) { return touches(p.first, a); }));
        } else if (what == 1) {
            const std::uint32_t old = run - 1 - random() % 50; // pairs seen since then stay
            std::set<std::uint32_t> ended;
            // A partner told a second time makes the insert fail, so each ended pair must be told
            // once.
            lists.RemoveUnseen(a, old, [&](std::uint32_t partner) { EXPECT_TRUE(ended.insert(partner).second); });
            std::set<std::uint32_t> want;
            std::erase_if(expected, [&](auto p) {
                // A pair of this record stays only when its stamp equals old. Each run stamps at
                // most one pair, so at most one of them is kept.
                const bool drop = touches(p.first, a) && p.second != old;
                // The sum less the record leaves its partner: for the pair 3 and 7 seen from 7, 3
                // + 7 - 7 = 3.
                if (drop) want.insert(p.first.first + p.first.second - a);
                return drop;
            });
            EXPECT_EQ(ended, want);
        } else if (expected.count(ordered(a, b))) {
            // Asked as b, a although the pair may have been added the other way round: it must be
            // found from either side.
            EXPECT_TRUE(lists.MarkSeen(b, a, run, true));
            expected[ordered(a, b)] = run;
        } else {
            // A false answer means the pair is not held yet, and adding it is then up to the
            // caller.
            EXPECT_FALSE(lists.MarkSeen(a, b, run, true));
            lists.Add(a, b, run);
            expected[ordered(a, b)] = run;
        }
        ASSERT_EQ(lists.Size(), expected.size()) << "run " << run;
    }
    // Reads the lists from each record's side, so a pair kept right at one end and wrong at the
    // other is found.
    for (std::uint32_t record = 0; record < kRecords; ++record) {
        std::map<std::uint32_t, std::uint32_t> want, found;
        for (auto [pair, seen] : expected)
            if (touches(pair, record)) want[pair.first == record ? pair.second : pair.first] = seen;
        for (const PairLink& link : lists.Links(record)) {
            found[link.partner] = link.seen;
            // The mirror is the place of the same pair's link in the partner's list. A removal
            // that moves a link into a hole must correct the mirror pointing at it, or this would
            // land on another pair or past the end.
            const PairLink& back = lists.Links(link.partner).at(link.mirror);
            EXPECT_EQ(back.partner, record);
            EXPECT_EQ(back.seen, link.seen);
        }
        EXPECT_EQ(found, want);
        for (std::uint32_t other = 0; other < kRecords; ++other) {
            if (other == record) continue;
            EXPECT_EQ(lists.Has(record, other), want.count(other) == 1);
        }
    }
}

} // namespace
} // namespace platform
