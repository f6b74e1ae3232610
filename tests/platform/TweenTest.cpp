/*
 * Runs tweens of position, scale, rotation and anchored position frame by frame and checks where
 * the target is on the way, when a tween ends and what it leaves behind. A static Tween function
 * starts the motion and returns a handle on which ease, delay, loops and a completion callback are
 * chained and IsActive is asked. Targets move while the fixture's Runtime runs frames, so the
 * tests alternate between running frames and reading values. Many end values are compared exactly,
 * because a tween must land on its end value and not merely near it. Later tests cover killing,
 * destroyed targets, chained callbacks and a throwing one.
 */
#include "platform/tween/Tween.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace platform {
namespace {

// Tweens made before the first frame start at time 0; at 60 frames a second, frame n is at n/60 s.
struct TweenTest : ::testing::Test {
    // GoogleTest builds a new fixture for each TEST_F, so a test begins at time 0 without the
    // objects or tweens of another.
    Runtime runtime;

    static void ExpectExactly(const Vec3& actual, const Vec3& expected, const std::string& what) {
        EXPECT_EQ(actual.x, expected.x) << what;
        EXPECT_EQ(actual.y, expected.y) << what;
        EXPECT_EQ(actual.z, expected.z) << what;
    }
    // The angle in degrees of the one rotation that leads from a to b. glm::angle works from w and
    // covers 0 to 360, so a quaternion against its own negation gives 360, although both describe
    // the same orientation.
    static float Angle(const Quat& a, const Quat& b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); }
};

TEST_F(TweenTest, ReachesItsEndValueExactlyAtItsDuration) {
    // A case pairs the call that starts a tween with a reader for the property it drives and the
    // exact value expected at the end.
    struct Case {
        std::string name;
        std::function<Tween(Transform&)> start;
        std::function<Vec3(Transform&)> read;
        Vec3 end;
    };
    const auto position = [](Transform& t) { return t.Position(); };
    const Case cases[] = {
        {"move",
         [](Transform& t) {
             return Tween::Move(t, {3.1f, -4.7f, 0.3f}, 1.0f);
         },
         position,
         {3.1f, -4.7f, 0.3f}},
        {"move local",
         [](Transform& t) {
             return Tween::MoveLocal(t, {0.1f, 0.2f, 0.3f}, 0.5f);
         },
         [](Transform& t) { return t.LocalPosition(); },
         {0.1f, 0.2f, 0.3f}},
        {"move x only", [](Transform& t) { return Tween::MoveX(t, 0.0f, 0.05f); }, position, {0.0f, 2.0f, 3.0f}},
        {"scale",
         [](Transform& t) {
             return Tween::ScaleTo(t, {0.3f, 0.3f, 0.3f}, 0.25f);
         },
         [](Transform& t) { return t.LocalScale(); },
         {0.3f, 0.3f, 0.3f}},
        {"scale from",
         [](Transform& t) {
             // ScaleFrom runs the other way: it begins at the given scale and ends at the one the
             // target had, here 1.
             return Tween::ScaleFrom(t, {0.3f, 0.3f, 0.0f}, 0.25f);
         },
         [](Transform& t) { return t.LocalScale(); },
         {1.0f, 1.0f, 1.0f}},
        {"anchored position",
         [](Transform& t) {
             return Tween::MoveAnchored(*t.gameObject().GetComponent<RectTransform>(), {-3.5f, 1.5f}, 0.9f);
         },
         [](Transform& t) { return Vec3(t.gameObject().GetComponent<RectTransform>()->anchoredPosition, 0.0f); },
         {-3.5f, 1.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        // A RectTransform element is the target throughout, since the anchored case needs one and
        // the others use only its Transform.
        RectTransform& element = RectTransform::Create(c.name, nullptr);
        Transform& target = element.transform();
        target.SetPosition({1.0f, 2.0f, 3.0f});
        int completions = 0;
        const Tween tween = c.start(target).OnComplete([&] { ++completions; });
        // The longest tween takes 1 s, or 60 frames. The bound of 200 stops the loop if one never
        // ends, and the completion count below then fails.
        for (int frame = 1; frame < 200 && tween.IsActive(); ++frame) {
            runtime.Frame();
            // The frame that ends a tween also writes its end value, so standing at the end is an
            // error only while the tween is active.
            if (tween.IsActive()) {
                EXPECT_NE(c.read(target), c.end) << c.name << " arrived early, at frame " << frame;
            }
        }
        ExpectExactly(c.read(target), c.end, c.name);
        EXPECT_EQ(completions, 1) << c.name;
    }
}

TEST_F(TweenTest, EndsOnTheFrameItsDurationIsReachedWithTheDefaultOutQuadEaseOnTheWay) {
    GameObject& piece = GameObject::Create("Piece");
    const Tween tween = Tween::Move(piece.transform(), {4.0f, 0.0f, 0.0f}, 1.0f);
    runtime.RunFrames(30);
    EXPECT_NEAR(piece.transform().Position().x, 3.0f, 1e-3f); // 4 * (1 - 0.5^2)
    // At frame 59 the ease gives 4 * (1 - (1/60)^2), about 3.9989, just short of the end; frame 60
    // is the first to reach 1 s.
    runtime.RunFrames(29);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_LT(piece.transform().Position().x, 4.0f);
    runtime.Frame();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(piece.transform().Position().x, 4.0f);
}

TEST_F(TweenTest, PunchAndShakeMoveAwayAndReturnExactlyToTheStart) {
    struct Case {
        std::string name;
        std::function<Tween(Transform&)> start;
    };
    const Case cases[] = {
        {"punch scale",
         [](Transform& t) {
             return Tween::PunchScale(t, {0.4f, 0.4f, 0.4f}, 0.5f);
         }},
        {"punch position",
         [](Transform& t) {
             return Tween::PunchPosition(t, {0.0f, 1.0f, 0.0f}, 0.4f);
         }},
        {"punch rotation",
         [](Transform& t) {
             return Tween::PunchRotation(t, {0.0f, 0.0f, 60.0f}, 1.8f);
         }},
        {"shake scale",
         [](Transform& t) {
             return Tween::ShakeScale(t, {0.4f, 0.4f, 0.4f}, 0.5f);
         }},
        {"shake position",
         [](Transform& t) {
             return Tween::ShakePosition(t, {0.0f, 0.4f, 0.0f}, 0.2f);
         }},
        {"shake rotation",
         [](Transform& t) {
             return Tween::ShakeRotation(t, {0.0f, 0.0f, 30.0f}, 0.7f);
         }},
    };
    for (const Case& c : cases) {
        Transform& target = GameObject::Create(c.name).transform();
        // A start pose away from zero and identity, with uneven scale, exposes a tween that
        // returns to default values instead of to where it began.
        target.SetLocalPosition({1.0f, 0.5f, -2.0f});
        target.SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        target.SetLocalScale({1.2f, 1.0f, 0.8f});
        const Vec3 position = target.LocalPosition();
        const Vec3 scale = target.LocalScale();
        const Quat rotation = target.LocalRotation();
        float furthest = 0.0f;
        bool backAndForth = false;
        float previous = 0.0f;
        const Tween tween = c.start(target);
        for (int frame = 0; frame < 200 && tween.IsActive(); ++frame) {
            runtime.Frame();
            // One figure for the three kinds of motion, of which a case uses one: distance moved,
            // sum of the scale changes, or angle in degrees. The scale sum keeps its sign and is
            // negative while the target is smaller than at the start, hence the abs below.
            const float offset = glm::length(target.LocalPosition() - position) +
                                 glm::dot(target.LocalScale() - scale, kVecOne) +
                                 Angle(rotation, target.LocalRotation());
            furthest = std::max(furthest, std::abs(offset));
            // Set once a positive offset shrinks from one frame to the next, which a motion that
            // only went outwards would never do.
            backAndForth = backAndForth || (previous > 0.0f && offset < previous);
            previous = offset;
        }
        EXPECT_FALSE(tween.IsActive()) << c.name;
        EXPECT_GT(furthest, 0.05f) << c.name << " never moved";
        EXPECT_TRUE(backAndForth) << c.name;
        ExpectExactly(target.LocalPosition(), position, c.name);
        ExpectExactly(target.LocalScale(), scale, c.name);
        // Rotation gets a small tolerance because Angle itself rounds in its product and
        // conversion.
        EXPECT_LT(Angle(rotation, target.LocalRotation()), 1e-3f) << c.name;
    }
}

TEST_F(TweenTest, PunchSwingsToTheOtherSideWithFullElasticity) {
    Transform& target = GameObject::Create("Counter").transform();
    // The elasticity is left at its default. For a punch of 1 the target has to rise above 0.5 and
    // then swing past its start to below -0.3, so a motion that merely returned would fail.
    const Tween tween = Tween::PunchPosition(target, {0.0f, 1.0f, 0.0f}, 0.5f);
    float highest = 0.0f;
    float lowest = 0.0f;
    while (tween.IsActive()) {
        runtime.Frame();
        highest = std::max(highest, target.LocalPosition().y);
        lowest = std::min(lowest, target.LocalPosition().y);
    }
    EXPECT_GT(highest, 0.5f);
    EXPECT_LT(lowest, -0.3f);
    EXPECT_EQ(target.LocalPosition().y, 0.0f);
}

TEST_F(TweenTest, RotateByWholeTurnsEndsAtTheStartRotation) {
    Transform& donut = GameObject::Create("Donut").transform();
    donut.SetLocalEulerAngles({10.0f, 30.0f, 0.0f});
    const Quat start = donut.LocalRotation();
    // Linear makes half the time half the turn, 180 degrees. The default ease would already be at
    // 0.75 * 360 = 270.
    Tween::RotateByTurns(donut, {0.0f, 1.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    runtime.RunFrames(30);
    EXPECT_NEAR(Angle(start, donut.LocalRotation()), 180.0f, 0.5f); // half a turn about its own y
    runtime.RunFrames(30);
    EXPECT_EQ(Tween::CountOf(donut.gameObject()), 0);
    // Exact equality is strict here: a turn of 360 degrees computed through its half angle has w =
    // -1, the same orientation but not an equal quaternion.
    EXPECT_EQ(donut.LocalRotation(), start);

    Transform& piece = GameObject::Create("Piece").transform();
    Tween::RotateByTurns(piece, {-1.0f, 0.0f, 0.0f}, 0.6f); // one backward turn about x
    runtime.RunSeconds(0.6);
    EXPECT_EQ(piece.LocalRotation(), QuatIdentity());

    Transform& character = GameObject::Create("Character").transform();
    // RotateBy takes degrees where RotateByTurns takes whole turns, so 180 here is half a turn and
    // forward ends at -z.
    Tween::RotateBy(character, {0.0f, 180.0f, 0.0f}, 0.5f);
    runtime.RunSeconds(0.5);
    EXPECT_NEAR(glm::distance(character.Forward(), Vec3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-5f);
}

TEST_F(TweenTest, RotateToTurnsTheShortWayToTheWorldRotation) {
    GameObject& parent = GameObject::Create("Parent");
    // The parent's yaw tells world from local: a target written as the local rotation would leave
    // the icon 90 degrees off.
    parent.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    Transform& icon = GameObject::Create("Icon", &parent.transform()).transform();
    const Quat target = QuatFromEuler({0.0f, 0.0f, 45.0f});
    Tween::RotateTo(icon, target, 1.0f);
    runtime.RunSeconds(1.0);
    EXPECT_LT(Angle(icon.Rotation(), target), 1e-2f);
}

TEST_F(TweenTest, KillStopsTheObjectsTweensWhereTheyAreOrCompletesThem) {
    Transform& a = GameObject::Create("A").transform();
    Transform& b = GameObject::Create("B").transform();
    int completedA = 0;
    int completedB = 0;
    Tween::Move(a, {10.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completedA; });
    Tween::PunchScale(a, {0.4f, 0.4f, 0.4f}, 1.0f);
    Tween::Move(b, {10.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completedB; });
    runtime.RunFrames(30);
    const float halfway = a.Position().x;

    // Both of a's tweens are counted and dropped where they stand, without a callback, while b's
    // runs on to its end.
    EXPECT_EQ(Tween::Kill(a.gameObject()), 2);
    runtime.RunSeconds(1.0);
    EXPECT_EQ(a.Position().x, halfway);
    EXPECT_EQ(completedA, 0);
    EXPECT_EQ(b.Position().x, 10.0f);
    EXPECT_EQ(completedB, 1);

    // The first kill left the punch in mid-swing. The shake returns to the scale it starts from,
    // so that has to be 1 again for the check below.
    a.SetLocalScale(kVecOne);
    Tween::Move(a, {-5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completedA; });
    Tween::ShakeScale(a, {0.4f, 0.4f, 0.4f}, 1.0f);
    runtime.RunFrames(10);
    // With true, the tweens jump to their ends: the move to -5 with its callback, the shake back
    // to its start scale. A second call finds nothing left and must not run the callback again.
    EXPECT_EQ(Tween::Kill(a, true), 2);
    EXPECT_EQ(a.Position().x, -5.0f);
    EXPECT_EQ(a.LocalScale(), kVecOne);
    EXPECT_EQ(completedA, 1);
    EXPECT_EQ(Tween::Kill(a, true), 0);
    EXPECT_EQ(completedA, 1);
}

TEST_F(TweenTest, ATweenOfADestroyedObjectEndsSilently) {
    GameObject& popup = GameObject::Create("Popup");
    bool completed = false;
    const Tween tween = Tween::Move(popup.transform(), {0.0f, 5.0f, 0.0f}, 1.0f).OnComplete([&] { completed = true; });
    const Tween delayed = Tween::PunchScale(popup.transform(), kVecOne, 0.5f).Delay(2.0f);
    runtime.RunFrames(5);
    Destroy(popup);
    runtime.RunFrames(2);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(delayed.IsActive()); // still in its delay, it ends with its target too
    // Runs past both planned ends, 1 s for the move and 2 + 0.5 = 2.5 s for the delayed punch, so
    // a late callback or a logged error would show.
    runtime.RunSeconds(3.0);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(TweenTest, DelayLoopsAndChainedCompletions) {
    Transform& cash = GameObject::Create("Cash").transform();
    std::vector<std::string> steps;
    // The delay fills frames 1 to 30 and the growth 31 to 60. The callback starts the next tween
    // from within the first one's completion, which has to work while tweens are being updated.
    Tween::ScaleTo(cash, {2.0f, 2.0f, 2.0f}, 0.5f).Delay(0.5f).OnComplete([&] {
        steps.push_back("grown");
        Tween::ScaleTo(cash, kVecOne, 0.5f).OnComplete([&] { steps.push_back("shrunk"); });
    });
    runtime.RunFrames(29);
    EXPECT_EQ(cash.LocalScale(), kVecOne); // still waiting
    runtime.RunFrames(31);
    EXPECT_EQ(cash.LocalScale(), Vec3(2.0f));
    // 30 frames are just enough for the chained tween, so it must count from the time of the frame
    // that completed the first.
    runtime.RunSeconds(0.5);
    EXPECT_EQ(cash.LocalScale(), kVecOne);
    EXPECT_EQ(steps, (std::vector<std::string>{"grown", "shrunk"}));

    // Two loops of 0.5 s each: the first goes up to 3, the second plays back to the starting 0,
    // which is reached exactly.
    Tween::MoveY(cash, 3.0f, 0.5f).Loops(2, LoopType::Yoyo);
    runtime.RunSeconds(0.5);
    EXPECT_NEAR(cash.Position().y, 3.0f, 1e-3f);
    runtime.RunSeconds(0.5);
    EXPECT_EQ(cash.Position().y, 0.0f);
    EXPECT_EQ(Tween::CountOf(cash.gameObject()), 0);
}

TEST_F(TweenTest, AFailingCompletionCallbackIsOneErrorLine) {
    Transform& piece = GameObject::Create("Piece").transform();
    bool otherCompleted = false;
    // Both tweens end on the same frame and the throwing one was started first, so the exception
    // must stop neither the frame nor the other tween's callback. It ends up as a single error
    // entry carrying its text.
    Tween::Move(piece, kVecOne, 0.1f).OnComplete([] { throw std::out_of_range("child 5 of Gate"); });
    Tween::ScaleTo(piece, Vec3(2.0f), 0.1f).OnComplete([&] { otherCompleted = true; });
    runtime.RunSeconds(0.2);
    EXPECT_TRUE(otherCompleted);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "child 5 of Gate"));
}

} // namespace
} // namespace platform
