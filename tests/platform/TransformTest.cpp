/*
 * Checks the transform hierarchy: Euler conversion, child lookup, parenting, movement along own or
 * world axes, and above all that a world pose kept by a Transform equals one worked out again from
 * the local values. For that, a table of changes runs against a four-object scene whose poses were
 * read beforehand, and the Fresh functions recompute the pose up the parent chain for an exact
 * comparison. Change stamps and the shared list of moved objects are checked alongside. Tests that
 * create objects first build a Runtime, since GameObject::Create takes no world and uses the
 * current one. A last test covers the seeded random source.
 */
#include "platform/Random.h"
#include "platform/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

// Allows 1e-4 per component, for results that went through sines, cosines or matrix products and
// can't be expected to match bit for bit.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Pins the signs by where forward ends up: a pitch of 30 gives (0, -sin 30, cos 30) = (0, -0.5,
// 0.866), so a positive pitch looks down. Rolling leaves forward alone, so the order of the axes
// needs a check of its own, made with up.
TEST(TransformTest, EulerAnglesFollowTheYUpZForwardConvention) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}},  // turning right about y
        {{90, 0, 0}, {0, -1, 0}}, // pitching down about x
        {{0, 0, 90}, {0, 0, 1}},  // rolling keeps forward
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}},
    };
    for (const Case& c : cases)
        ExpectNear(QuatFromEuler(c.euler) * kVecForward, c.forward);
    // z, then x, then y: a roll then a yaw moves "up" towards the yaw's right
    ExpectNear(QuatFromEuler({0, 90, 90}) * kVecUp, {0, 0, 1});
}

// The pitches used lie within 90 degrees of level (350 counts as -10). Beyond that a second set of
// angles describes the same orientation, and the round trip need not return the input.
TEST(TransformTest, EulerAnglesRoundTripInTheZeroTo360Range) {
    const Vec3 angles[] = {{30, 200, 10}, {350, 45, 300}, {0, 0, 0}, {10, 359, 1}};
    for (const Vec3& a : angles)
        ExpectNear(EulerFromQuat(QuatFromEuler(a)), a);
    // Negative input comes back wrapped: -30 + 360 = 330.
    ExpectNear(EulerFromQuat(QuatFromEuler({-30, 0, 0})), {330, 0, 0});
}

TEST(TransformTest, AChildOutsideTheListIsAnErrorNamingItsIndex) {
    Runtime runtime;
    Transform& parent = GameObject::Create("Parent").transform();
    GameObject& only = GameObject::Create("Only", &parent);
    EXPECT_EQ(&parent.GetChild(0).gameObject(), &only);
    // With one child only index 0 is valid, so these are the value just below, the first past the
    // end and one far beyond.
    for (int index : {-1, 1, 1 << 30}) {
        try {
            (void)parent.GetChild(index);
            // Reached only if GetChild returned; without this line a missing exception would go
            // unnoticed.
            ADD_FAILURE() << "no error for child " << index;
        } catch (const std::out_of_range& error) {
            EXPECT_NE(std::string(error.what()).find("index " + std::to_string(index)), std::string::npos)
                << error.what();
        }
    }
}

// SetParent by default recomputes the local values so that the world pose stays; with false it
// keeps the local ones and lets the world pose change. The parent is moved, turned and scaled, so
// leaving out one of the three shows up in the numbers.
TEST(TransformTest, ParentingKeepsTheWorldPoseOrTheLocalOne) {
    Runtime runtime;
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 5});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("Child");
    child.transform().SetPosition({10, 0, 7});

    child.transform().SetParent(&parent.transform());
    ExpectNear(child.transform().Position(), {10, 0, 7});
    // A world scale of 1 under a parent of scale 2 means the local scale has become 0.5.
    ExpectNear(child.transform().LossyScale(), {1, 1, 1});
    ExpectNear(child.transform().LocalPosition(), {-1, 0, 0}); // 2 ahead in world is 1 to the left, halved

    GameObject& other = GameObject::Create("Other");
    other.transform().SetLocalPosition({0, 0, 1});
    other.transform().SetParent(&parent.transform(), false);
    // Local (0, 0, 1) is scaled to length 2, turned onto world x by the yaw and added to the
    // parent's position: 10 + 2 = 12.
    ExpectNear(other.transform().Position(), {12, 0, 5});
    EXPECT_EQ(parent.transform().ChildCount(), 2);
    EXPECT_EQ(&parent.transform().GetChild(1), &other.transform());
    EXPECT_THROW(parent.transform().GetChild(2), std::out_of_range);
    // The child already hangs below the parent, so accepting this would close a loop, and a walk
    // up the parents such as FreshMatrix would never end.
    EXPECT_THROW(parent.transform().SetParent(&child.transform()), std::invalid_argument);

    child.transform().SetParent(nullptr);
    ExpectNear(child.transform().Position(), {10, 0, 7});
    EXPECT_EQ(parent.transform().ChildCount(), 1);
}

TEST(TransformTest, TranslateAndRotateUseTheObjectsOwnAxes) {
    Runtime runtime;
    Transform& t = GameObject::Create("Mover").transform();
    t.SetEulerAngles({0, 90, 0});
    // The yaw of 90 has turned the object's own z onto world x, so 2 along it gives (2, 0, 0).
    t.Translate({0, 0, 2});
    ExpectNear(t.Position(), {2, 0, 0});
    t.Translate({0, 0, 2}, Space::World);
    ExpectNear(t.Position(), {2, 0, 2});
    // The object's own x points along world -z here, so turning about it tips forward down and
    // leaves Right as it was. A turn about world x would have left forward at (1, 0, 0).
    t.Rotate({90, 0, 0});
    ExpectNear(t.Forward(), {0, -1, 0});
    ExpectNear(t.Right(), {0, 0, -1});
}

// The world pose worked out from scratch up the current ancestry, in the very operations a kept pose was made with.
glm::mat4 FreshMatrix(const Transform& t) {
    // The scale goes into the columns of the rotation, so it acts before the turn. Results are
    // compared with ==, so regrouping these products, though equal on paper, could round
    // differently and fail the tests.
    const glm::mat3 turn = glm::mat3_cast(t.LocalRotation());
    const Vec3 scale = t.LocalScale();
    const glm::mat4 local(Vec4(turn[0] * scale.x, 0.0f), Vec4(turn[1] * scale.y, 0.0f), Vec4(turn[2] * scale.z, 0.0f),
                          Vec4(t.LocalPosition(), 1.0f));
    return t.Parent() ? FreshMatrix(*t.Parent()) * local : local;
}
Quat FreshRotation(const Transform& t) {
    return t.Parent() ? FreshRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}
// Multiplies component by component and ignores rotation, so under a turned and unevenly scaled
// parent it can differ from the scale contained in FreshMatrix.
Vec3 FreshScale(const Transform& t) {
    return t.Parent() ? FreshScale(*t.Parent()) * t.LocalScale() : t.LocalScale();
}

// Reads the pose before a change so that a value kept from then would be out of date afterwards.
// Without these reads, a later check might only see a first computation.
void ReadWholePose(const Transform& t) {
    (void)t.LocalToWorld();
    (void)t.WorldToLocal();
    (void)t.Position();
    (void)t.Rotation();
    (void)t.LossyScale();
}

void ExpectFreshPose(const Transform& t, const std::string& what) {
    SCOPED_TRACE(what + ", " + t.gameObject().Name());
    const glm::mat4 matrix = FreshMatrix(t);
    EXPECT_TRUE(t.LocalToWorld() == matrix);
    EXPECT_TRUE(t.WorldToLocal() == glm::inverse(matrix));
    // A child's position is the parent's matrix times the local position, while a root's is its
    // local position with no arithmetic at all.
    const Vec3 position =
        t.Parent() ? Vec3(FreshMatrix(*t.Parent()) * Vec4(t.LocalPosition(), 1.0f)) : t.LocalPosition();
    EXPECT_TRUE(t.Position() == position);
    EXPECT_TRUE(t.Rotation() == FreshRotation(t));
    EXPECT_TRUE(t.LossyScale() == FreshScale(t));
}

TEST(TransformTest, AKeptWorldPoseFollowsEveryChangeAboveAndBelow) {
    // The checks read these pointers after the change, so a change that destroys one of the
    // objects has to put a living one in its place.
    struct Scene {
        Runtime& runtime;
        Transform *grand, *parent, *child, *other;
    };
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"the child's local position",
         [](Scene& s) {
             s.child->SetLocalPosition({0.5f, -2, 3});
         }},
        {"the child's local rotation",
         [](Scene& s) {
             s.child->SetLocalEulerAngles({10, 20, 30});
         }},
        {"the child's scale",
         [](Scene& s) {
             s.child->SetLocalScale({3, 0.5f, 1});
         }},
        {"the child's world pose",
         [](Scene& s) {
             s.child->SetPosition({1, 2, 3});
             s.child->SetRotation(QuatFromEuler({0, 45, 0}));
         }},
        {"the child set again where it stands, bit for bit",
         [](Scene& s) {
             s.child->SetPositionIfMoved(s.child->Position());
             s.child->SetRotationIfTurned(s.child->Rotation());
         }},
        {"the child's world pose, written where its bits differ",
         [](Scene& s) {
             s.child->SetPositionIfMoved({1, 2, 3});
             s.child->SetRotationIfTurned(QuatFromEuler({0, 45, 0}));
         }},
        {"the parent set where it stands, then the grandparent moved",
         [](Scene& s) {
             // The first call leaves the parent where it is; the child must still follow the
             // grandparent's move, two levels up.
             s.parent->SetPositionIfMoved(s.parent->Position());
             s.grand->SetPositionIfMoved({0, 4, 0});
         }},
        {"the parent's world position",
         [](Scene& s) {
             s.parent->SetPosition({-4, 1, 9});
         }},
        {"the grandparent turned",
         [](Scene& s) {
             s.grand->Rotate({0, 0, 33});
         }},
        {"the grandparent scaled",
         [](Scene& s) {
             s.grand->SetLocalScale({0.25f, 2, 2});
         }},
        {"re-parented keeping the world pose", [](Scene& s) { s.child->SetParent(s.other); }},
        {"re-parented keeping the local pose", [](Scene& s) { s.child->SetParent(s.other, false); }},
        {"the parent moved to the root", [](Scene& s) { s.parent->SetParent(nullptr, false); }},
        {"the child's sibling order", [](Scene& s) { s.child->SetSiblingIndex(0); }},
        {"re-parented under an object without children, which then moved",
         [](Scene& s) {
             s.child->SetParent(s.other);
             // Read under the new parent before that one moves, so the move has to reach a child
             // it has only just gained.
             ReadWholePose(*s.child);
             s.other->SetLocalPosition({2, -1, 5});
         }},
        {"a new grandchild read, then the grandparent moved",
         [](Scene& s) {
             // The leaf is not among the objects the loop below checks, so this change checks it
             // itself, three levels under the one that moves.
             Transform& leaf = GameObject::Create("Leaf", s.child).transform();
             leaf.SetLocalPosition({0, 2, 0});
             ReadWholePose(leaf);
             s.grand->SetLocalPosition({1, 1, 1});
             ExpectFreshPose(leaf, "under the moved grandparent");
         }},
        {"the parent left the grandparent, which was destroyed, then moved",
         [](Scene& s) {
             s.parent->SetParent(nullptr, false); // nothing read between these changes
             s.runtime.world().DestroyImmediate(s.grand->gameObject());
             s.grand = &GameObject::Create("New grand").transform();
             s.parent->SetLocalPosition({1, 2, 3});
         }},
        {"the parent destroyed and its slot reused",
         [](Scene& s) {
             // The child leaves the parent before that is destroyed, and its pose is read under
             // other. Back under the new object, it must follow that one and not a pose kept from
             // earlier.
             s.child->SetParent(s.other, false);
             ReadWholePose(*s.child);
             s.runtime.world().DestroyImmediate(s.parent->gameObject());
             s.parent = &GameObject::Create("Reused", s.grand).transform();
             s.parent->SetLocalPosition({7, 7, 7});
             s.child->SetParent(s.parent, false);
         }},
        {"another world ran in between",
         [](Scene&) {
             // While inner lives, Create puts objects into its world. It ends with the lambda,
             // before the outer scene is checked.
             Runtime inner;
             Transform& stranger = GameObject::Create("Stranger").transform();
             stranger.SetPosition({5, 5, 5});
             ReadWholePose(stranger);
         }},
        {"read while another world was current",
         [](Scene& s) {
             Runtime inner;
             GameObject::Create("Stranger").transform().SetPosition({5, 5, 5});
             GameObject::Create("Second stranger").transform().SetLocalScale({4, 4, 4});
             // the handles above the child now name the inner world's objects
             for (const Transform* t : {s.child, s.parent, s.grand})
                 ExpectFreshPose(*t, "inside another world");
         }},
        {"the grandparent moved while another world ran",
         [](Scene& s) {
             Runtime inner;
             ReadWholePose(GameObject::Create("Stranger").transform());
             s.grand->SetLocalPosition({0, -3, 0});
         }},
    };
    for (const Case& c : cases) {
        Runtime runtime;
        Transform& grand = GameObject::Create("Grand").transform();
        grand.SetLocalPosition({3, 1, -2});
        grand.SetLocalEulerAngles({0, 30, 0});
        grand.SetLocalScale({2, 2, 2});
        Transform& parent = GameObject::Create("Parent", &grand).transform();
        parent.SetLocalPosition({0, 1, 4});
        parent.SetLocalEulerAngles({15, 0, 5});
        Transform& child = GameObject::Create("Child", &parent).transform();
        child.SetLocalPosition({1, 0, 1});
        child.SetLocalScale({1, 1.5f, 1});
        Transform& other = GameObject::Create("Other").transform();
        other.SetLocalPosition({-6, 0, 2});
        other.SetLocalEulerAngles({0, -90, 0});
        Scene scene{runtime, &grand, &parent, &child, &other};
        glm::mat4 matrices[4];
        std::uint64_t stamps[4];
        int i = 0;
        // This loop and the one after the change visit the objects in the same order, because i
        // pairs the values before with those after.
        for (const Transform* t : {scene.child, scene.parent, scene.grand, scene.other}) {
            ReadWholePose(*t);
            matrices[i] = t->LocalToWorld();
            stamps[i++] = t->ChangeStamp();
        }
        c.change(scene);
        i = 0;
        for (const Transform* t : {scene.child, scene.parent, scene.grand, scene.other}) {
            ExpectFreshPose(*t, c.what);
            // A different matrix requires a larger stamp, but a larger stamp does not require a
            // different matrix. This also holds where the change swapped in a new object, whose
            // stamp is compared with that of the destroyed one.
            if (t->LocalToWorld() != matrices[i]) {
                EXPECT_GT(t->ChangeStamp(), stamps[i]) << c.what;
            }
            ++i;
        }
    }
}

TEST(TransformTest, ASetThatChangesNoBitKeepsTheStampAndTheTransformUnmoved) {
    Runtime runtime;
    Transform& parent = GameObject::Create("Parent").transform();
    parent.SetLocalPosition({3, 1, -2});
    parent.SetLocalEulerAngles({10, 30, 0});
    parent.SetLocalScale({2, 0.5f, 2});
    Transform& child = GameObject::Create("Child", &parent).transform();
    const Vec3 position{1.5f, 0.0f, -7.25f};
    const Quat rotation = QuatFromEuler({30, 0, 0});
    // The child's pass comes second, under a parent the first pass has just moved and turned, so
    // its world values are converted through that parent.
    for (Transform* t : {&parent, &child}) {
        SCOPED_TRACE(t->gameObject().Name());
        t->SetPosition(position);
        t->SetRotation(rotation);
        const Vec3 local = t->LocalPosition();
        const Quat turn = t->LocalRotation();
        // The list of moved objects is shared by the transforms; clearing it here means an entry
        // found below can only come from the two conditional calls.
        Transform::ForgetMoved();
        const std::uint64_t stamp = t->ChangeStamp();
        t->SetPositionIfMoved(position); // the same local numbers as the write before
        t->SetRotationIfTurned(rotation);
        EXPECT_EQ(t->ChangeStamp(), stamp);
        EXPECT_TRUE(Transform::Moved().empty());
        EXPECT_TRUE(t->LocalPosition() == local && t->LocalRotation() == turn);
    }
    // -0 compares equal to 0 but is another number: it is written.
    parent.SetPosition({1, 0, 2});
    Transform::ForgetMoved();
    const std::uint64_t stamp = parent.ChangeStamp();
    parent.SetPositionIfMoved({1, -0.0f, 2});
    // The sign bit has to be tested directly, since == takes -0 and 0 as equal.
    EXPECT_TRUE(std::signbit(parent.LocalPosition().y));
    EXPECT_GT(parent.ChangeStamp(), stamp);
    // Only the object written to is listed; its child moved along in the world but has no entry.
    ASSERT_EQ(Transform::Moved().size(), 1u);
    EXPECT_EQ(Transform::Moved()[0], parent.gameObject().GetHandle());
    parent.SetRotationIfTurned(QuatFromEuler({0, 90, 0}));
    // The rotation is stored normalized, so the expected value is normalized too before the exact
    // comparison.
    EXPECT_TRUE(parent.LocalRotation() == glm::normalize(QuatFromEuler({0, 90, 0})));
    EXPECT_GT(parent.ChangeStamp(), stamp);
}

TEST(RandomTest, IntegerRangeIsHalfOpenAndFloatRangeClosedAndSeedsRepeat) {
    // Two sources with one seed stay in step only while they get the same calls in the same order,
    // so b repeats a's integer and float draws within the loop.
    RandomSource a(42), b(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int value = a.Range(8, 20);
        EXPECT_EQ(value, b.Range(8, 20));
        EXPECT_GE(value, 8);
        EXPECT_LT(value, 20);
        // A range that never gave 19 would still pass the bounds above, so both ends of the twelve
        // values 8 to 19 have to turn up within the 2000 draws.
        sawLow |= value == 8;
        sawHigh |= value == 19;
        const float f = a.Range(2.0f, 6.0f);
        EXPECT_EQ(f, b.Range(2.0f, 6.0f));
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 6.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // With equal bounds the half-open range holds no value, and the lower bound is returned.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(1.5f, 1.5f), 1.5f);
}

} // namespace
} // namespace platform
