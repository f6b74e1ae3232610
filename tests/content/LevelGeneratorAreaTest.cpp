/*
 * Loads the game scene and checks the track the level generator builds from level records: its
 * markers and holders, where each record's pieces land, and the cases in which the prebuilt level
 * stays in play. StartGame has to run first, as the tests then reach the game through the
 * GameManager and LevelGenerator instances. A click on the generated button switches to the
 * generated track; after that, setting the level key and calling Manager().LoadScene() lays out
 * another record. The last test does without the fixture, since it swaps the resource root around
 * a runtime of its own.
 */
#include "content/LevelGeneratorArea.h"
#include "content/FinishAreas.h"
#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/LevelGenerator.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace platform;

namespace {

// Walks up the parent chain from the object itself, so an object counts as under itself; a
// transform without a parent ends the walk with false.
bool Under(const GameObject& object, const GameObject& root) {
    for (const Transform* at = &object.transform(); at; at = at->Parent())
        if (&at->gameObject() == &root) return true;
    return false;
}

// The accessors dereference instances that exist once the game scene is up, so a test calls
// StartGame before using them.
struct LevelGeneratorAreaTest : ::testing::Test {
    Runtime runtime;

    void StartGame() {
        InstallScenes(runtime, {});
        runtime.scenes().LoadScene(kGameScene);
        runtime.RunFrames(10);
    }
    GameManager& Manager() { return *GameManager::inst; }
    LevelGenerator& Generator() { return *LevelGenerator::inst; }
    GameObject& Button() { return *Generator().ui_generatedButton; }

    // What a level load finds after a win: no loose donuts left over.
    void ClearLooseDonuts() {
        for (GameObject* donut : GameObject::FindGameObjectsWithTag(Tag::Coin))
            Destroy(*donut);
        // The frame lets the destroy calls take effect before the next level load looks for
        // donuts.
        runtime.Frame();
    }
    // Gathers the world positions of what a record put on the track: machines, obstacles, gates
    // and loose donuts. The caller compares the count with the record, so spare pieces must stay
    // out.
    static std::vector<Vec3> Placed(const LevelGenerator& generator) {
        std::vector<Vec3> at;
        // A holder has its four children whether or not the record uses them, so those switched
        // off are skipped.
        for (const ObjectRef& holder : generator.Machine)
            for (int i = 0; i < holder->transform().ChildCount(); ++i)
                if (holder->transform().GetChild(i).gameObject().ActiveSelf())
                    at.push_back(holder->transform().GetChild(i).Position());
        for (int i = 0; i < generator.Obstacle->transform().ChildCount(); ++i)
            at.push_back(generator.Obstacle->transform().GetChild(i).Position());
        for (const ObjectRef& gate : generator.gates)
            at.push_back(gate->transform().Position());
        // Donuts on the player's chain carry the same tag, but they have left their place on the
        // track and would spoil the count.
        for (GameObject* donut : GameObject::FindGameObjectsWithTag(Tag::Coin))
            if (!donut->GetComponent<SnakeBody>()->is_attached) at.push_back(donut->transform().Position());
        return at;
    }
};

TEST_F(LevelGeneratorAreaTest, MarkersKeepTheDocumentedOrderAndEveryHolderHasItsPieces) {
    StartGame();
    const LevelGenerator& generator = Generator();
    const auto spawn = GameObject::FindGameObjectsWithTag(Tag::Spawn);
    const auto body = GameObject::FindGameObjectsWithTag(Tag::BodyPoints);
    ASSERT_EQ(spawn.size(), 84u);
    ASSERT_EQ(body.size(), 171u);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag(Tag::ObstaclePoints).size(), 28u);
    const float columns[] = {-3.0f, 0.0f, 3.0f};
    // Three markers make a row. Marker 4 is column 4 % 3 = 1 of row 4 / 3 = 1, so it stands at x 0
    // and z 20 + 10 = 30; the 84 markers make 28 rows, the last at z 290.
    for (std::size_t i = 0; i < spawn.size(); ++i)
        EXPECT_EQ(spawn[i]->transform().Position(),
                  (Vec3{columns[i % 3], 0.0f, 20.0f + 10.0f * static_cast<float>(i / 3)}))
            << i;
    // These rows are 5 apart instead of 10: 171 markers make 57 rows, from z 15 to 15 + 5 * 56 =
    // 295.
    for (std::size_t i = 0; i < body.size(); ++i)
        EXPECT_EQ(body[i]->transform().Position(),
                  (Vec3{columns[i % 3], 0.4f, 15.0f + 5.0f * static_cast<float>(i / 3)}))
            << i;

    ASSERT_EQ(generator.Floor.size(), static_cast<std::size_t>(kFloorSlots));
    for (const ObjectRef& slot : generator.Floor)
        EXPECT_EQ(slot->transform().ChildCount(), 11);
    ASSERT_EQ(generator.Machine.size(), 6u);
    for (const ObjectRef& holder : generator.Machine)
        EXPECT_EQ(holder->transform().ChildCount(), 4);
    EXPECT_GE(generator.BodyTemplate.size(), 6u);
    EXPECT_EQ(generator.ObstacleTemplate.size(), 2u);
    // Twelve templates make 0 to 11 the valid gate indices; the expected error text for the broken
    // record below names this size.
    EXPECT_EQ(generator.Gate.size(), 12u);
}

// Every record of the shipped level file lays out without an error, its finish where its floor says, and all it
// places on the track before that finish.
TEST_F(LevelGeneratorAreaTest, EveryRecordOfTheLevelFileLaysOutAPlayableTrack) {
    StartGame();
    ASSERT_TRUE(Button().ActiveSelf());
    // One click serves the whole loop, because the later LoadScene calls stay on the generated
    // track.
    ASSERT_TRUE(Button().GetComponent<platform::Button>()->Click());
    const std::vector<Levels> records = GameConstants::Instance().level;
    ASSERT_GE(records.size(), 5u);
    // Levels count from 1 and records from 0, so level n is laid out from records[n - 1].
    for (std::size_t n = 1; n <= records.size(); ++n) {
        ClearLooseDonuts();
        Keys::Level.Set(static_cast<int>(n));
        Manager().LoadScene();
        runtime.Frame(); // the level set-up swaps the loose donuts for the selected shape and picks up the first
        SnakeController& chain = *Manager().PlayerController;
        EXPECT_EQ(Manager().activeLevel.Get(), &Generator().gameObject()) << n;
        EXPECT_EQ(Generator().level1._levelNo, records[n - 1]._levelNo);
        // The last floor entry is the finish, so it begins after the sections before it: three
        // entries put it two section lengths along.
        const float finish = kTrackSectionLength * static_cast<float>(records[n - 1]._floor.size() - 1);
        EXPECT_FLOAT_EQ(chain.maxFloorLength, finish + kFinishAreaLength + 5.0f) << n;
        EXPECT_TRUE(Under(*GameObject::Find(Name::TestCube), Generator().gameObject())) << n;
        const std::vector<Vec3> placed = Placed(Generator());
        // Each entry of the four lists must give one piece, so a skipped or doubled piece shows up
        // as a wrong total.
        EXPECT_EQ(placed.size(), records[n - 1]._machine.size() + records[n - 1]._obstacle.size() +
                                     records[n - 1]._gate.size() + records[n - 1]._bodyPos.size());
        for (const Vec3& at : placed) {
            EXPECT_LE(std::abs(at.x), 5.0f) << n;
            EXPECT_GT(at.z, 5.0f) << n;
            EXPECT_LT(at.z, finish - 5.0f) << n;
        }
    }
    // The message is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(LevelGeneratorAreaTest, TheGeneratedButtonPlaysThisLevelsRecordAndThenHides) {
    StartGame();
    EXPECT_TRUE(GameConstants::Instance().level.size() >= 5u); // read before the builder's first use
    EXPECT_EQ(Manager().activeLevel.Get(), &Manager().Levels->transform().GetChild(0).gameObject());
    ASSERT_TRUE(Button().ActiveInHierarchy());

    ASSERT_TRUE(Button().GetComponent<platform::Button>()->Click());
    runtime.Frame();
    EXPECT_FALSE(Button().ActiveSelf());
    EXPECT_EQ(Manager().activeLevel.Get(), &Generator().gameObject());
    EXPECT_FALSE(Manager().Levels->transform().GetChild(0).gameObject().ActiveSelf());
    EXPECT_EQ(Generator().level1._levelNo, 1);
    EXPECT_TRUE(Under(*GameObject::Find(Name::Floor), Generator().gameObject()));
    EXPECT_EQ(Manager().PlayerController->BodyParts.size(), 1u);
    EXPECT_EQ(Manager().levelText->text, "LEVEL 1");

    // A bonus level stays prebuilt, and the generated track is cleared away under it.
    GameConstants::bonusLevel = true;
    Manager().LoadScene();
    EXPECT_TRUE(Manager().isBonusLevel);
    EXPECT_TRUE(Under(*GameObject::Find(Name::Floor), *Manager().BonusLevels));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(LevelGeneratorAreaTest, ARecordThatCannotBeLaidOutIsReportedAndThePrebuiltLevelPlays) {
    StartGame();
    const std::size_t donutsBefore = GameObject::FindGameObjectsWithTag(Tag::Coin).size();
    Levels broken;
    // Index 0 is a valid gate and 40 is not, so a builder that places gates in turn already has
    // one to take back when it fails.
    broken._gate = {0, 40};
    broken._gatePoints = {3, 4};
    GameConstants::Instance().level = {broken};
    Button().GetComponent<platform::Button>()->Click();
    runtime.Frame();

    EXPECT_TRUE(Log::HasCaptured(
        LogLevel::Error, "Generated track: record 1 could not be laid out (gate template: index 40 out of range "
                         "(size 12)), the prebuilt level is played"));
    EXPECT_EQ(Manager().activeLevel.Get(), &Manager().Levels->transform().GetChild(0).gameObject());
    EXPECT_TRUE(Under(*GameObject::Find(Name::Floor), *Manager().Levels));
    // An empty list and a reference that no longer resolves both mean that no gate is left behind.
    EXPECT_TRUE(Generator().gates.empty() || !Generator().gates[0]);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag(Tag::Coin).size(), donutsBefore);
    for (const ObjectRef& slot : Generator().Floor)
        for (int i = 0; i < slot->transform().ChildCount(); ++i)
            EXPECT_FALSE(slot->transform().GetChild(i).gameObject().ActiveSelf());
}

TEST(LevelGeneratorAreaEmptyFileTest, AnEmptyLevelFileNeverReachesTheBuilder) {
    // The root outlives the test, so it is kept here and put back at the end.
    const auto assets = Resources::Root();
    const auto scratch = std::filesystem::temp_directory_path() / "frimblo-empty-level-file";
    std::filesystem::create_directories(scratch / "LevelJson");
    std::ofstream(scratch / "LevelJson" / "data.json") << R"({"level": []})";
    {
        Runtime runtime;
        // The prebuilt levels still come from the shipped layouts.
        ContentOptions options{.levels = BuiltInLevels(), .bonusLevels = BuiltInBonusLevels()};
        // The root changes after the built-in layouts were read, so the empty file affects the
        // generator's records and not the prebuilt levels.
        Resources::SetRoot(scratch);
        EXPECT_THROW(LevelGenerator::PlayFrom(1), std::runtime_error);
        InstallScenes(runtime, options);
        runtime.scenes().LoadScene(kGameScene);
        runtime.RunFrames(10);
        LevelGenerator& generator = *LevelGenerator::inst;
        EXPECT_FALSE(generator.ui_generatedButton->ActiveSelf());
        // A hidden button cannot be clicked by a player, so the method behind it is called
        // directly; it must leave the prebuilt level in play.
        generator.PlayGenerated();
        EXPECT_EQ(GameManager::inst->activeLevel.Get(),
                  &GameManager::inst->Levels->transform().GetChild(0).gameObject());
        EXPECT_FALSE(generator.ui_generatedButton->ActiveSelf());
    }
    // The inner scope has ended the runtime by now, so the game is gone before its assets are.
    Resources::SetRoot(assets);
    std::filesystem::remove_all(scratch);
}

} // namespace
