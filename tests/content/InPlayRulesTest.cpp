// Rules of a run checked on the real game scene: the finish pay-out, the revive, the chain on the hand, walking
// donuts, drops and the start of a later level.

#include "content/FinishAreas.h"
#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingOutput.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ParticlePool.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/PopupMotion.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"
#include "run/TriggerScript.h"

#include "ContentTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

using namespace platform;

namespace {

// Five loose donuts on the middle line, so the chain is one column of five on the hand.
const char* kFiveDonuts = R"([{"type": "donut", "x": 0, "z": 10}, {"type": "donut", "x": 0, "z": 14},
                              {"type": "donut", "x": 0, "z": 18}, {"type": "donut", "x": 0, "z": 22}])";

struct InPlayTest : ::testing::Test {
    Runtime runtime;

    // The game scene with `layout` as every regular level, the level loaded and waiting in its menu.
    void StartGame(const std::string& layout) {
        InstallScenes(runtime, {.levels = std::vector<LevelLayout>(3, Layout(layout)), .bonusLevels = {}});
        runtime.scenes().LoadScene(kGameScene);
        runtime.RunFrames(10);
    }
    SnakeController& Chain() { return *GameManager::inst->PlayerController; }
    GameObject& Hand() { return Chain().gameObject(); }
    Vec3 HandAt() { return Hand().transform().Position(); }
    void Run() { ASSERT_TRUE(Operations::Call(Hand(), "SnakeController.StartMovement")); }
    bool RunUntilHandAt(float z, double seconds = 20.0) {
        return runtime.RunUntil([&] { return HandAt().z >= z; }, seconds);
    }
    // A 200-unit level of five donuts, `stands` stands and `ending`, run until the hand is 5 units short of the
    // finish area, where it is stopped.
    void RunToJustShortOfTheFinish(int stands, const std::string& ending) {
        StartGame(R"({"length": 200, "stands": )" + std::to_string(stands) + R"(, "ending": )" + ending +
                  R"(, "items": )" + kFiveDonuts + "}");
        Run();
        ASSERT_TRUE(RunUntilHandAt(200.0f - kFinishAreaLength - 5.0f));
        GameConstants::IsPlayerMoving = false;
    }
};

struct FinishCase {
    const char* ending;
    bool cake;
};

class FinishPayOutTest : public InPlayTest, public ::testing::WithParamInterface<FinishCase> {};

// The hand stops short of the stands, so every fed piece flies over three unserved stands on its way.
TEST_P(FinishPayOutTest, FedPiecesPayOnlyTheirMultipliedPriceAndNoneIsHandedOutOnTheWay) {
    ASSERT_NO_FATAL_FAILURE(RunToJustShortOfTheFinish(3, GetParam().ending));
    SnakeController& chain = Chain();
    ASSERT_EQ(chain.BodyParts.size(), 5u);
    std::vector<ObjectRef> pieces = chain.BodyParts;
    for (const ObjectRef& piece : pieces)
        piece->GetComponent<SnakeBody>()->m_price = 5;
    const int before = SnakeController::m_cash;

    chain.CompleteLevel();
    ASSERT_TRUE(runtime.RunUntil([] { return GameManager::inst->ui_winMultiplier->ActiveSelf(); }, 20.0));
    EXPECT_EQ(SnakeController::m_cash, before + 5 * (10 + 11 + 12 + 13 + 14));
    EXPECT_EQ(chain.BodyParts, pieces) << "no piece left the list during the feed";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag(Tag::Target).size(), 3u) << "no stand was served";
    for (const ObjectRef& piece : pieces) {
        if (GetParam().cake)
            EXPECT_EQ(piece->transform().Parent(), &chain.mouth->transform());
        else
            EXPECT_FALSE(piece->ActiveSelf()) << "eaten";
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Where `world` lands on the screen, in shares of its width and height (z: depth in front of the camera).
Vec3 OnScreen(const Camera& camera, const Vec3& world) {
    const Vec3 point = camera.WorldToScreenPoint(world);
    return {point.x / static_cast<float>(Screen::Width()), point.y / static_cast<float>(Screen::Height()), point.z};
}

// On the narrowest phone the finish ends framed close up: the receiver and every multiplier box on the screen,
// the boxes' labels large enough to read.
TEST_P(FinishPayOutTest, TheFinishEndsWithTheReceiverAndEveryBoxCloseUpOnATallPhone) {
    const int width = Screen::Width(), height = Screen::Height();
    Screen::SetSize(1080, 2340);
    ASSERT_NO_FATAL_FAILURE(RunToJustShortOfTheFinish(2, GetParam().ending));
    SnakeController& chain = Chain();
    chain.CompleteLevel();
    ASSERT_TRUE(runtime.RunUntil([] { return GameManager::inst->ui_winMultiplier->ActiveSelf(); }, 20.0));
    const Camera& camera = *GameManager::inst->mainCam;
    std::vector<Transform*> boxes;
    for (Text* label : chain.blockLayout->GetComponentsInChildren<Text>())
        boxes.push_back(&label->transform());
    EXPECT_EQ(boxes.size(), chain.BodyParts.size());
    std::vector<Vec3> shown{chain.mouth->transform().Position()};
    for (const Transform* box : boxes)
        shown.push_back(box->Parent()->Position());
    for (const Vec3& at : shown) {
        const Vec3 point = OnScreen(camera, at);
        EXPECT_GT(point.z, 0.0f);
        EXPECT_TRUE(point.x > 0.05f && point.x < 0.95f && point.y > 0.05f && point.y < 0.95f)
            << point.x << ", " << point.y;
    }
    for (const Transform* label : boxes) {
        // World texts are drawn 0.02 units a font pixel.
        const float glyphs = label->gameObject().GetComponent<Text>()->fontSize * 0.02f * label->LossyScale().x;
        const Vec3 up = camera.transform().Rotation() * kVecUp;
        const float tall = OnScreen(camera, label->Position() + up * glyphs).y - OnScreen(camera, label->Position()).y;
        EXPECT_GT(tall, 0.025f) << "a box's label is too small to read";
    }
    Screen::SetSize(width, height);
}

INSTANTIATE_TEST_SUITE_P(Endings, FinishPayOutTest,
                         ::testing::Values(FinishCase{R"({"type": "cake"})", true},
                                           FinishCase{R"({"type": "character", "character": "Squid"})", false}));

// A piece that leaves the list while it flies (as a hand-out would take it) is still the one the camera is
// given, and the feed goes on to the win screen.
TEST_F(InPlayTest, TheCameraTargetIsThePieceLastSentToTheMouthEvenWhenOneLeavesTheListMidFeed) {
    ASSERT_NO_FATAL_FAILURE(RunToJustShortOfTheFinish(1, R"({"type": "character", "character": "Poppy"})"));
    SnakeController& chain = Chain();
    ASSERT_EQ(chain.BodyParts.size(), 5u);
    const std::vector<ObjectRef> pieces = chain.BodyParts;
    Transform& boxes = chain.blockLayout->transform();
    const int boxesBefore = boxes.ChildCount();
    auto fed = [&](int count) {
        return runtime.RunUntil([&] { return boxes.ChildCount() - boxesBefore >= count; }, 5.0);
    };

    chain.CompleteLevel();
    ASSERT_TRUE(fed(2)); // pieces 4 and 3 sent; piece 3 is in the air
    chain.BodyParts.erase(chain.BodyParts.begin() + 3);
    ASSERT_TRUE(fed(3));
    EXPECT_EQ(chain.camTarget.Get(), pieces[2].Get());
    ASSERT_TRUE(runtime.RunUntil([] { return GameManager::inst->ui_winMultiplier->ActiveSelf(); }, 20.0));
    EXPECT_EQ(chain.camTarget.Get(), pieces[0].Get());
    EXPECT_EQ(boxes.ChildCount() - boxesBefore, 5);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

bool LooseDonutNear(const Vec3& at, float distance) {
    return std::ranges::any_of(GameObject::FindGameObjectsWithTag(Tag::Coin), [&](GameObject* donut) {
        return glm::length(donut->transform().Position() - at) < distance;
    });
}

TEST_F(InPlayTest, AReviveSetsTheStartingDonutOnTheHandWhereItStandsAndTheHandTakesIt) {
    StartGame(R"({"length": 200, "stands": 1, "items": [{"type": "obstacle", "x": 0, "z": 30}]})");
    Run();
    ASSERT_TRUE(runtime.RunUntil([] { return GameManager::inst->ui_levelFail->ActiveSelf(); }, 5.0));
    SnakeController& chain = Chain();
    const std::size_t pieces = chain.BodyParts.size();
    GameManager::inst->ReviveLevel();
    runtime.RunSeconds(1.5);
    EXPECT_TRUE(GameConstants::IsPlayerMoving);
    EXPECT_FALSE(LooseDonutNear({0.0f, 0.45f, 0.0f}, 5.0f)) << "nothing left at the track's start";
    EXPECT_EQ(chain.BodyParts.size(), pieces + 1);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A cash bill and a shop sound where the rules give them no clip, and a piece through a gate throws sparks of the
// gate's colour that keep up with the running chain.
TEST_F(InPlayTest, CashBillsAndShopsSoundAndGatesThrowSparksOfTheirColourAlongWithTheChain) {
    StartGame(R"({"length": 300, "stands": 1, "items": [{"type": "donut", "x": 0, "z": 10},
                  {"type": "cash", "x": 0, "z": 20}, {"type": "gate", "gate": "toppings", "childIndex": 5, "x": 0, "z": 35},
                  {"type": "shop", "x": 0, "z": 55}]})");
    const Vec4 gateColour = World::current->FindObjectOfType<TriggerScript>()->burstColour;
    Run();
    const ParticlePool& pool = *ParticlePool::Find();
    bool gateSparks = false;
    while (HandAt().z < 60.0f) {
        runtime.Frame();
        for (const Spark& spark : pool.Sparks())
            if (spark.Alive() && spark.color == gateColour) {
                gateSparks = true;
                EXPECT_GT(spark.position.z, HandAt().z - 3.0f) << "left behind the chain";
            }
        ASSERT_LT(Time::Now(), 10.0f);
    }
    EXPECT_TRUE(gateSparks);
    const RecordingOutput& sound = *AudioSystem::Find()->Recording();
    EXPECT_TRUE(sound.WasStarted("cashBill"));
    EXPECT_TRUE(sound.WasStarted("shop"));
}

TEST_F(InPlayTest, PieceZeroSitsOnTheHandEveryStepWithoutLagging) {
    StartGame(R"({"length": 300, "stands": 1, "items": []})");
    Run();
    for (int i = 0; i < 30; ++i) {
        runtime.RunFrames(3);
        ASSERT_EQ(Chain().BodyParts.size(), 1u);
        const Vec3 piece = Chain().BodyParts[0]->transform().Position();
        ASSERT_NEAR(piece.z, HandAt().z, 1e-4f) << "step " << i;
        EXPECT_NEAR(piece.y, HandAt().y + 0.45f, 1e-4f);
    }
    EXPECT_GT(HandAt().z, 20.0f);
}

TEST_F(InPlayTest, AWalkingDonutStillWalksAfterTheLevelLoadReplacedIt) {
    StartGame(R"({"length": 200, "stands": 1,
                  "items": [{"type": "donut", "x": 0, "z": 40, "walk": {"t": 4, "l": 8, "posX": -4, "turn": true}}]})");
    const auto loose = GameObject::FindGameObjectsWithTag(Tag::Coin);
    ASSERT_EQ(loose.size(), 1u);
    const ObjectRef donut = *loose.front();
    ASSERT_NE(donut->GetComponent<SnakeBody>(), nullptr);
    float lowest = donut->transform().Position().x, highest = lowest;
    for (int i = 0; i < 60; ++i) {
        runtime.RunFrames(2);
        ASSERT_TRUE(donut);
        lowest = std::min(lowest, donut->transform().Position().x);
        highest = std::max(highest, donut->transform().Position().x);
    }
    EXPECT_GT(highest - lowest, 4.0f) << "it walks along its range of 8";
    EXPECT_GE(lowest, -4.0f - 1e-3f);
    EXPECT_LE(highest, 4.0f + 1e-3f);
}

TEST_F(InPlayTest, OverADropTheHandClimbsToAboutFourFliesLevelWithoutBouncingAndSinksBackAfterIt) {
    StartGame(R"({"length": 300, "stands": 1, "items": [{"type": "drop", "x": 0, "z": 30, "length": 20}]})");
    Run();
    float highest = 0.0f;
    bool reachedFour = false;
    float lowestAfterFour = 10.0f;
    while (HandAt().z < 50.0f) {
        runtime.Frame();
        const float y = HandAt().y;
        highest = std::max(highest, y);
        if (y >= 3.9f) reachedFour = true;
        if (reachedFour) lowestAfterFour = std::min(lowestAfterFour, y);
        ASSERT_LT(Time::Now(), 10.0f);
    }
    EXPECT_TRUE(reachedFour);
    EXPECT_LT(highest, 4.0f + 25.0f * 0.02f + 1e-3f);
    EXPECT_GE(lowestAfterFour, 3.9f) << "the hand flies level to the end of the drop";
    ASSERT_TRUE(RunUntilHandAt(75.0f));
    EXPECT_LE(HandAt().y, 0.0f);
    EXPECT_GT(HandAt().y, -0.5f - 1e-3f);
}

// After the first level of a process the steering no longer starts the run: the start control does, on the
// first drag, and the hand and its donut move together from the first frame.
TEST_F(InPlayTest, OnALaterLevelTheFirstDragStartsTheRunWithTheDonutOnTheHand) {
    GameConstants::LevelStarted = true; // a level of this process has already started
    StartGame(R"({"length": 200, "stands": 1, "items": []})");
    ASSERT_FALSE(GameConstants::IsPlayerMoving);
    Input& input = Input::Get();
    const Vec2 centre{static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f};
    input.FeedPointerDown(centre);
    runtime.Frame();
    bool started = false;
    for (int i = 1; i <= 20; ++i) {
        input.FeedPointerMove(centre + Vec2(-10.0f * static_cast<float>(i), 0.0f));
        runtime.Frame();
        if (i == 1) started = GameConstants::IsPlayerMoving;
    }
    input.FeedPointerUp();
    runtime.RunFrames(3);
    EXPECT_TRUE(started) << "the first frame of the drag starts the run";
    EXPECT_TRUE(GameConstants::IsPlayerMoving);
    EXPECT_LT(HandAt().x, -0.5f) << "the drag steered the hand";
    ASSERT_EQ(Chain().BodyParts.size(), 1u);
    const Vec3 piece = Chain().BodyParts[0]->transform().Position();
    EXPECT_NEAR(piece.x, HandAt().x, 1e-3f);
    EXPECT_NEAR(piece.z, HandAt().z, 1e-3f);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(InPlayTest, OnALaterLevelTheHandMovedByALevelSetUpWaitsForADrag) {
    GameConstants::LevelStarted = true;
    StartGame(R"({"length": 200, "stands": 1, "items": []})");
    // As a skipped bonus offer's level set-up in place can leave it: off its start, with no finger on the screen.
    Vec3 at = HandAt();
    at.x += 1.0f;
    Hand().transform().SetPosition(at);
    runtime.RunFrames(30);
    EXPECT_FALSE(GameConstants::IsPlayerMoving) << "the run started with no drag";
    EXPECT_NEAR(HandAt().z, at.z, 1e-3f);
}

} // namespace

// The first level follows the point ahead of the hand; after a level's end the game points the camera at its
// level-end target through the next level set up in place. Either way the hand runs in the lower third.
TEST_F(InPlayTest, TheHandRunsInTheLowerThirdOnTheFirstLevelAndOnTheNextSetUpInPlace) {
    StartGame(R"({"length": 300, "stands": 1, "items": []})");
    const auto handOnScreen = [&] {
        Run();
        runtime.RunSeconds(2.0);
        const Vec3 at = GameManager::inst->mainCam->WorldToScreenPoint(HandAt());
        return at.y / static_cast<float>(Screen::Height());
    };
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "next level, set up in place" : "first level");
        if (inPlace) {
            GameManager::inst->OnLevelCompleted();
            GameManager::inst->LoadScene();
            runtime.RunFrames(10);
        }
        const float height = handOnScreen();
        EXPECT_GT(height, 0.12f);
        EXPECT_LT(height, 0.36f);
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Eight pieces through a gate, in two ranks: their pop-ups rise by chance between 2 and 6 units, yet while they
// show none covers another, the cash counter or the screen's side.
TEST_F(InPlayTest, PopupsOfAGateStandApartAndClearOfTheCashCounterAllTheWayUp) {
    StartGame(R"({"length": 300, "stands": 1, "items": []})");
    Run();
    runtime.RunSeconds(1.0);
    SnakeController& chain = Chain();
    const Transform& canvas = chain.canvasObj->transform();
    const Transform& counterFrame = *chain.m_cashText->transform().Parent();
    Rect counter = counterFrame.gameObject().GetComponent<RectTransform>()->LocalRect();
    counter.min += Vec2(counterFrame.LocalPosition());
    struct Shown {
        Rect rect;
        float screenLeft, screenRight;
    };
    const auto shown = [&] {
        std::vector<Shown> labels;
        for (int i = 0; i < canvas.ChildCount(); ++i) {
            const GameObject& popup = canvas.GetChild(i).gameObject();
            if (!popup.ActiveSelf() || !popup.GetComponent<PopupMotion>()) continue;
            const Transform& label = popup.transform().GetChild(0);
            const Text& text = *label.gameObject().GetComponent<Text>();
            if (text.color.w < 0.4f) continue; // mostly faded
            const Vec2 size = PopupMotion::LabelSize(text.text.size(), text.fontSize) /
                              (1.0f + 0.5f * PopupMotion::kOvershoot) * label.LocalScale().x;
            const Vec2 centre{canvas.InverseTransformPoint(label.Position())};
            const Camera& camera = *GameManager::inst->mainCam;
            labels.push_back(
                {{centre - size * 0.5f, size},
                 camera.WorldToScreenPoint(canvas.TransformPoint(Vec3(centre.x - size.x * 0.5f, centre.y, 0.0f))).x,
                 camera.WorldToScreenPoint(canvas.TransformPoint(Vec3(centre.x + size.x * 0.5f, centre.y, 0.0f))).x});
        }
        return labels;
    };
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
    };
    for (int rank = 0; rank < 2; ++rank) {
        for (int piece = 0; piece < (rank == 0 ? 5 : 3); ++piece)
            chain.ItemPricePopup(2);
        runtime.RunSeconds(0.1);
    }
    for (int step = 0; step < 60; ++step) {
        const std::vector<Shown> labels = shown();
        for (std::size_t a = 0; a < labels.size(); ++a) {
            EXPECT_FALSE(overlap(labels[a].rect, counter)) << "over the cash counter, frame " << step;
            EXPECT_GE(labels[a].screenLeft, 0.0f) << step;
            EXPECT_LE(labels[a].screenRight, static_cast<float>(Screen::Width())) << step;
            for (std::size_t b = a + 1; b < labels.size(); ++b)
                EXPECT_FALSE(overlap(labels[a].rect, labels[b].rect)) << a << " and " << b << ", frame " << step;
        }
        if (HasFailure()) break;
        runtime.RunFrames(1);
    }
}
