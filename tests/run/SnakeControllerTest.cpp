#include "RunFixture.h"

#include "platform/Log.h"

#include <fmt/format.h>

namespace runtest {
namespace {

struct SnakeControllerTest : RunFixture {
    // A chain of `count` pieces grown on a head that stands still, so the layout settles where it aims.
    void GrowStandingChain(int count) {
        Build();
        StartLevel();
        steering->SetEnabled(false); // the head stays put; the layout still follows at bodySpeed
        GameConstants::IsPlayerMoving = true;
        for (int i = 1; i < count; ++i) {
            GameObject& donut = LooseDonut(HeadPosition() + Vec3{0.0f, 0.0f, 30.0f});
            chain->GrowSnake(donut);
            donut.SetTag(Tag::Untagged); // as the contact that collects it does
            runtime.RunSeconds(0.3);     // the joining flight is about 0.21 s
        }
        runtime.RunSeconds(2.0);
        ASSERT_EQ(chain->BodyParts.size(), static_cast<std::size_t>(count));
    }
    Vec3 PiecePosition(std::size_t index) const { return chain->BodyParts.at(index)->transform().Position(); }
};

TEST_F(SnakeControllerTest, OnePieceSitsOnTheHand) {
    Build();
    StartLevel();
    GameConstants::IsPlayerMoving = true;
    runtime.RunSeconds(0.5);
    const Vec3 head = HeadPosition();
    EXPECT_NEAR(PiecePosition(0).y, head.y + 0.45f, 1e-4f);
    EXPECT_NEAR(PiecePosition(0).z, head.z, 1e-4f);
    EXPECT_EQ(SnakeController::m_cash, 2); // 1 at set-up plus the starting donut's price
}

TEST_F(SnakeControllerTest, FivePiecesPerColumnAndTheSixthStartsAColumnAheadAtHandHeight) {
    GrowStandingChain(6);
    const Vec3 head = HeadPosition();
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(PiecePosition(i).x, head.x, 1e-3f) << i;
        EXPECT_NEAR(PiecePosition(i).y, head.y + 0.45f + 0.5f * static_cast<float>(i), 1e-3f) << i;
        EXPECT_NEAR(PiecePosition(i).z, head.z, 1e-3f) << i;
    }
    EXPECT_NEAR(PiecePosition(5).z, head.z + 4.5f, 1e-3f);
    EXPECT_NEAR(PiecePosition(5).y, head.y, 1e-3f);
    EXPECT_EQ(SnakeController::m_cash, 7);
}

TEST_F(SnakeControllerTest, KnockOffSubtractsPricesDestroysTheHitPieceAndLaysTheRestAhead) {
    GrowStandingChain(6);
    std::vector<ObjectRef> pieces = chain->BodyParts;
    std::vector<float> zBefore;
    for (const ObjectRef& piece : pieces)
        zBefore.push_back(piece->transform().Position().z);
    pieces[3]->GetComponent<SnakeBody>()->m_price = 4;

    chain->RemoveBodyParts(2);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Info, "Collide 2"));
    EXPECT_EQ(SnakeController::m_cash, 7 - (1 + 4 + 1 + 1));
    EXPECT_EQ(chain->BodyParts.size(), 2u);
    EXPECT_TRUE(steering->moveBack);
    runtime.RunSeconds(0.7);
    EXPECT_FALSE(pieces[2]) << "the hit piece is lost";
    for (std::size_t i = 3; i < 6; ++i) {
        GameObject& lying = *pieces[i];
        EXPECT_TRUE(lying.CompareTag(Tag::Coin));
        EXPECT_FALSE(lying.GetComponent<SnakeBody>()->is_attached);
        EXPECT_NEAR(lying.transform().Position().y, 0.4f, 1e-4f);
        const float ahead = lying.transform().Position().z - zBefore[i];
        EXPECT_GE(ahead, 8.0f - 1e-3f);
        EXPECT_LE(ahead, 19.0f + 1e-3f);
    }
    EXPECT_EQ(chain->DroppedParts.size(), 4u); // the lost piece's entry reads null
    EXPECT_FALSE(steering->moveBack);
    EXPECT_FLOAT_EQ(steering->playerSpeed, 10.0f);
}

TEST_F(SnakeControllerTest, QuickGainsPunchTheCounterWithoutInflatingIt) {
    Build();
    StartLevel();
    Transform& counter = chain->m_cashText->transform();
    for (int i = 0; i < 20; ++i) {
        chain->AddCash(1);
        runtime.Frame();
    }
    runtime.RunSeconds(0.6);
    EXPECT_NEAR(counter.LocalScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(chain->m_cashText->text, "$" + std::to_string(SnakeController::m_cash));
}

TEST_F(SnakeControllerTest, TheFrameRateMeterShowsTheEasedRateAndIsWrittenAgainOverAnyOtherText) {
    Build();
    StartLevel();
    Text& meter = GameObject::Create("FpsMeter").AddComponent<Text>();
    chain->fpsMeter = meter;
    auto fresh = [&] { return fmt::format("{:.0f} fps", 1.0f / chain->deltaTime); };
    runtime.RunFrames(3);
    EXPECT_EQ(meter.text, fresh());
    runtime.RunSeconds(5.0); // the eased time step settles on the frame's, and the text with it
    EXPECT_EQ(meter.text, fresh());
    meter.text = "something else";
    runtime.Frame();
    EXPECT_EQ(meter.text, fresh());
    chain->deltaTime = 0.25f;
    runtime.Frame();
    EXPECT_EQ(meter.text, fresh());
}

// Each step drops the first destroyed entry of a run of them; the one after it waits a step, and the layout passes
// over it until then.
TEST_F(SnakeControllerTest, DestroyedPiecesLeaveTheChainOneStepApart) {
    GrowStandingChain(5);
    ObjectRef last = chain->BodyParts[4];
    runtime.world().DestroyImmediate(*chain->BodyParts[2]);
    runtime.world().DestroyImmediate(*chain->BodyParts[3]);
    chain->FixedUpdate();
    ASSERT_EQ(chain->BodyParts.size(), 4u);
    EXPECT_FALSE(chain->BodyParts[2]);
    chain->FixedUpdate();
    ASSERT_EQ(chain->BodyParts.size(), 3u);
    EXPECT_EQ(chain->BodyParts[2], last);
    runtime.RunSeconds(2.0);
    EXPECT_NEAR(PiecePosition(2).y, HeadPosition().y + 0.45f + 1.0f, 1e-3f); // closed up on the second piece
}

TEST_F(SnakeControllerTest, NegativeIndexOnlyLogs) {
    GrowStandingChain(2);
    chain->RemoveBodyParts(-1);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Info, "Collide -1"));
    EXPECT_EQ(chain->BodyParts.size(), 2u);
    EXPECT_FALSE(steering->moveBack);
}

TEST_F(SnakeControllerTest, ACollectedDroppedPieceLeavesTheDroppedList) {
    GrowStandingChain(3);
    ObjectRef last = chain->BodyParts[2];
    chain->RemoveBodyParts(1);
    runtime.RunSeconds(0.7);
    ASSERT_TRUE(last);
    chain->GrowSnake(*last);
    EXPECT_TRUE(std::none_of(chain->DroppedParts.begin(), chain->DroppedParts.end(),
                             [&](const ObjectRef& dropped) { return dropped == last; }));
    chain->DeleteDroppedParts();
    runtime.Frame();
    EXPECT_TRUE(last);
}

TEST_F(SnakeControllerTest, GrowUpwardInsertsAfterThePieceAndAppendsPastTheEnd) {
    GrowStandingChain(3);
    chain->BodyParts[0]->transform().SetPosition({1.0f, 0.45f, 40.0f});
    chain->GrowUpward(0);
    ASSERT_EQ(chain->BodyParts.size(), 4u);
    EXPECT_FLOAT_EQ(chain->BodyParts[1]->transform().Position().z, 40.0f); // beside the piece, not at the track start
    EXPECT_FALSE(chain->BodyParts[1]->GetComponent<SnakeBody>()->canStack);
    EXPECT_EQ(chain->BodyParts[0]->GetComponent<SnakeBody>()->UpperLimit, 1);

    chain->BodyParts[3]->GetComponent<SnakeBody>()->UpperLimit = 5; // its followers were lost
    chain->GrowUpward(3);
    ASSERT_EQ(chain->BodyParts.size(), 5u);
    EXPECT_FALSE(chain->BodyParts[4]->GetComponent<SnakeBody>()->canStack);

    EXPECT_NO_THROW(chain->GrowUpward(-1)); // a piece that is still joining
    EXPECT_EQ(chain->BodyParts.size(), 5u);
}

TEST_F(SnakeControllerTest, ProgressIsHeadDepthOverTheFloorEndLessFiftyFive) {
    Build(3, 1, 200.0f);
    StartLevel();
    GameConstants::LevelStarted = true; // moving the head does not start the run
    chain->transform().SetPosition({0.0f, 0.0f, 72.5f});
    runtime.RunSeconds(0.05);
    EXPECT_FLOAT_EQ(chain->maxFloorLength, 205.0f);
    EXPECT_NEAR(chain->m_levelProgress, 72.5f / 145.0f, 1e-5f);
    EXPECT_NEAR(manager->levelMenuBar->fillAmount, 0.5f, 1e-5f);
}

} // namespace
} // namespace runtest
