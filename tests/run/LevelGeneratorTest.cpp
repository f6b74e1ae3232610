/*
 * Runs the level generator on small hand-written records in a bare scene, then checks what each
 * build step switched on, placed or left behind. The fixture makes holders, templates and tagged
 * markers; a test fills a record, publishes it through the GameConstants singleton and generates,
 * and small helpers read the scene back. Because the generator takes its records from that
 * singleton, the list has to be set before a build. Frames are run between some builds so that
 * removed objects are gone before the next count.
 */
#include "run/LevelGenerator.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "platform/Runtime.h"
#include "platform/Template.h"
#include "run/Tags.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace {

using namespace platform;

// Three slots are enough for the longest floor list used below: four entries, of which the last
// shares slot 2.
constexpr int kFloorHolders = 3;
constexpr int kFloorVariants = 10;
constexpr int kMachineKinds = 3;
// Kept at two so that a third machine of one kind runs out of children, which the last test relies
// on.
constexpr int kPiecesPerKind = 2;
// Six templates make index 5 valid, the one loose donuts take when no shape is stored.
constexpr int kBodyTemplates = 6;
// "Spawn" markers: the two middle ones straddle the line at which a machine is turned round.
constexpr float kSpawnX[] = {-3.0f, 0.0f, 0.01f, 3.0f};

// The turn is captured by value, so the callback stays valid if it runs after this function has
// returned.
TemplateRef Named(const std::string& name, Vec3 turn = {}) {
    return MakeTemplate(name, [turn](GameObject& root) { root.transform().SetLocalEulerAngles(turn); });
}

// A record that places nothing but the floor, for the tests that look at one step.
Levels Bare(int levelNo) {
    Levels record;
    record._levelNo = levelNo;
    // Two entries are the fewest the floor step accepts. Both land in slot 0, so a bare build
    // leaves "0:0" and "0:1" switched on.
    record._floor = {0, 1};
    // Emptied explicitly, so the result does not depend on what a fresh record holds in these
    // lists.
    record._machine.clear();
    record._machinePoints.clear();
    record._bodyPos.clear();
    return record;
}

struct LevelGeneratorTest : ::testing::Test {
    Runtime runtime;
    LevelGenerator* generator = nullptr;
    // Kept in creation order: the tests expect point number n in a record to mean spawn[n] or
    // body[n]. The scene owns the objects.
    std::vector<GameObject*> spawn, body;

    void SetUp() override {
        GameObject& area = GameObject::Create("Area");
        generator = &area.AddComponent<LevelGenerator>();
        for (int i = 0; i < kFloorHolders; ++i)
            generator->Floor.emplace_back(Holder("Floor" + std::to_string(i), kFloorVariants));
        for (int i = 0; i < kMachineKinds; ++i)
            generator->Machine.emplace_back(Holder("Machine" + std::to_string(i), kPiecesPerKind));
        generator->Obstacle = GameObject::Create("Obstacles");
        // The quarter turn about y makes the wall's forward axis point along +x, so a test can
        // tell whether a copy kept its template's rotation.
        generator->ObstacleTemplate = {Named("Wall", {0.0f, 90.0f, 0.0f})};
        generator->Gate = {Named("Gate0"), Named("Gate1")};
        for (int i = 0; i < kBodyTemplates; ++i)
            generator->BodyTemplate.push_back(Named("Shape" + std::to_string(i)));
        // Each marker gets its own z (10 to 40 for spawn, 100 to 103 for body), so comparing
        // positions is enough to tell which marker an object was put on.
        for (int i = 0; i < 4; ++i) {
            spawn.push_back(&Marker(Tag::Spawn, {kSpawnX[i], 0.0f, 10.0f * static_cast<float>(i + 1)}));
            body.push_back(&Marker(Tag::BodyPoints, {-1.0f, 0.4f, 100.0f + static_cast<float>(i)}));
        }
        Marker(Tag::ObstaclePoints, {0.0f, 0.0f, 55.0f});
    }

    // Children start switched off, so one found active after a build was switched on by the
    // generator.
    static GameObject& Holder(const std::string& name, int children) {
        GameObject& holder = GameObject::Create(name);
        for (int i = 0; i < children; ++i)
            GameObject::Create(name + "-" + std::to_string(i), &holder.transform()).SetActive(false);
        return holder;
    }
    static GameObject& Marker(std::string_view tag, Vec3 at) {
        GameObject& marker = GameObject::Create(std::string(tag));
        marker.SetTag(tag);
        marker.transform().SetPosition(at);
        return marker;
    }

    static void Records(std::vector<Levels> records) { GameConstants::Instance().level = std::move(records); }
    // A list of one record asked for by number 1 is the "last record at its number" case, so the
    // choice involves no chance.
    void Build(const Levels& record) {
        Records({record});
        generator->GenerateLevel(1);
    }

    // Which children of a holder are switched on, as "holder:child".
    static std::set<std::string> Active(const std::vector<ObjectRef>& holders) {
        std::set<std::string> on;
        for (std::size_t h = 0; h < holders.size(); ++h)
            for (int c = 0; c < holders[h]->transform().ChildCount(); ++c)
                if (holders[h]->transform().GetChild(c).gameObject().ActiveSelf())
                    on.insert(std::to_string(h) + ":" + std::to_string(c));
        return on;
    }
    static GameObject& Piece(const ObjectRef& holder, int child) {
        return holder->transform().GetChild(child).gameObject();
    }
    // Searches the whole scene, so donuts left over from an earlier build are counted too.
    static std::vector<GameObject*> Coins() { return GameObject::FindGameObjectsWithTag(Tag::Coin); }
};

TEST_F(LevelGeneratorTest, TheLastRecordAtItsNumberAndARandomEarlierOnePastIt) {
    // The record numbers differ from the list positions on purpose: asking for 3 must give the
    // third record, number 13, not a record whose own number is 3.
    Records({Bare(11), Bare(12), Bare(13)});
    generator->GenerateLevel(3);
    EXPECT_EQ(generator->level1._levelNo, 13);

    std::set<int> chosen;
    // Alternates between just past the end (4) and far past it (40). Sixty draws make it very
    // unlikely that one of the two earlier records is missed, and the last, 13, must not appear.
    for (int i = 0; i < 60; ++i) {
        generator->GenerateLevel(i % 2 == 0 ? 4 : 40);
        chosen.insert(generator->level1._levelNo);
    }
    EXPECT_EQ(chosen, (std::set<int>{11, 12}));

    // With one record there is no earlier one to draw from, so a number past the end falls back to
    // that record.
    Records({Bare(21)});
    generator->GenerateLevel(2);
    EXPECT_EQ(generator->level1._levelNo, 21);
}

TEST_F(LevelGeneratorTest, ANumberBelowOneOrAnEmptyListEndsTheBuildBeforeAnythingIsCleared) {
    Records({Bare(11)});
    generator->GenerateLevel(1);
    // The reset switches floor pieces off, so an unchanged set after the throw shows that the
    // number was checked before the reset.
    const std::set<std::string> built = Active(generator->Floor);
    EXPECT_THROW(generator->GenerateLevel(0), std::out_of_range);
    EXPECT_EQ(Active(generator->Floor), built);
    Records({});
    EXPECT_THROW(generator->GenerateLevel(1), std::out_of_range);
    EXPECT_EQ(Active(generator->Floor), built);
}

TEST_F(LevelGeneratorTest, EveryFloorEntryButTheLastFillsItsSlotAndTheLastJoinsTheSlotBeforeIt) {
    // Traced for {0, 0, 8}: entry 0 switches on child 0 of slot 0, entry 1 child 0 of slot 1, and
    // the last entry adds child 8 to slot 1, the slot before it would have had its own.
    const struct {
        std::vector<std::int32_t> floor;
        std::set<std::string> active;
    } cases[] = {
        {{0, 0, 8}, {"0:0", "1:0", "1:8"}},
        {{2, 4}, {"0:2", "0:4"}},
        {{1, 2, 3, 9}, {"0:1", "1:2", "2:3", "2:9"}},
    };
    // The scene is shared by the cases, so each also checks that the pieces of the case before
    // were switched off.
    for (const auto& c : cases) {
        Levels record = Bare(1);
        record._floor = c.floor;
        Build(record);
        EXPECT_EQ(Active(generator->Floor), c.active) << c.floor.size() << " entries";
    }
    // Fewer than two entries: the reset has happened, then the floor step ends the build.
    for (const std::vector<std::int32_t>& floor : {std::vector<std::int32_t>{3}, std::vector<std::int32_t>{}}) {
        Levels record = Bare(1);
        record._floor = floor;
        EXPECT_THROW(Build(record), std::out_of_range);
        EXPECT_TRUE(Active(generator->Floor).empty());
    }
}

TEST_F(LevelGeneratorTest, MachinesOfOneKindTakeTheNextChildAndOnlyThoseRightOfTheMiddleTurnRound) {
    Levels record = Bare(1);
    // Kinds and points are read in pairs. The first two entries put children 0 and 1 of kind 1 on
    // markers 1 and 2; the last two do the same for kind 0 on markers 0 and 3.
    record._machine = {1, 1, 0, 0};
    record._machinePoints = {1, 2, 0, 3};
    Build(record);
    EXPECT_EQ(Active(generator->Machine), (std::set<std::string>{"1:0", "1:1", "0:0", "0:1"}));
    // One counter per kind holds the next free child: two used of kinds 0 and 1, none of kind 2.
    EXPECT_EQ(generator->machineIndex, (std::vector<int>{2, 2, 0}));
    const struct {
        GameObject& piece;
        GameObject* marker;
        bool turned;
    } placed[] = {
        {Piece(generator->Machine[1], 0), spawn[1], false}, // x = 0
        {Piece(generator->Machine[1], 1), spawn[2], true},  // x = 0.01
        {Piece(generator->Machine[0], 0), spawn[0], false}, // x = -3
        {Piece(generator->Machine[0], 1), spawn[3], true},  // x = 3
    };
    for (const auto& p : placed) {
        EXPECT_EQ(p.piece.transform().Position(), p.marker->transform().Position()) << p.piece.Name();
        // A half turn about y flips forward z from 1 to -1; the tolerance allows for rounding in
        // the rotation.
        EXPECT_NEAR(p.piece.transform().Forward().z, p.turned ? -1.0f : 1.0f, 1e-4f) << p.piece.Name();
    }

    // A rebuild switches the pieces off and counts again from child 0.
    record._machine = {1};
    record._machinePoints = {0};
    Build(record);
    EXPECT_EQ(Active(generator->Machine), (std::set<std::string>{"1:0"}));
    EXPECT_NEAR(Piece(generator->Machine[1], 0).transform().Forward().z, 1.0f, 1e-4f);
}

TEST_F(LevelGeneratorTest, ObstaclesAndGatesStandOnSpawnMarkersAndDonutsOnBodyPoints) {
    Levels record = Bare(1);
    record._obstacle = {0};
    record._obstaclePoints = {1};
    // The templates are listed in reverse, so the first gate must be a copy of Gate1 and list
    // order cannot be mistaken for template order.
    record._gate = {1, 0};
    record._gatePoints = {2, 3};
    record._bodyPos = {1, 2};
    Build(record);

    ASSERT_EQ(generator->Obstacle->transform().ChildCount(), 1);
    const Transform& obstacle = generator->Obstacle->transform().GetChild(0);
    EXPECT_EQ(obstacle.Position(), spawn[1]->transform().Position());
    EXPECT_NEAR(obstacle.Forward().x, 1.0f, 1e-4f); // the template's own quarter turn
    ASSERT_EQ(generator->gates.size(), 2u);
    EXPECT_EQ(generator->gates[0]->Name(), "Gate1(Clone)");
    EXPECT_EQ(generator->gates[0]->transform().Position(), spawn[2]->transform().Position());
    EXPECT_EQ(generator->gates[1]->transform().Position(), spawn[3]->transform().Position());
    // Gates stand at the scene root, while obstacles are children of the Obstacle holder.
    EXPECT_EQ(generator->gates[0]->transform().Parent(), nullptr);
    EXPECT_EQ(generator->machinePosition.size(), 4u);
    EXPECT_EQ(generator->obstaclePosition.size(), 1u);

    const std::vector<GameObject*> donuts = Coins();
    ASSERT_EQ(donuts.size(), 2u);
    EXPECT_EQ(donuts[0]->transform().Position(), body[1]->transform().Position());
    EXPECT_EQ(donuts[1]->transform().Position(), body[2]->transform().Position());
}

TEST_F(LevelGeneratorTest, LooseDonutsTakeTheStoredShapeOrTemplateFiveWithNoneStored) {
    Levels record = Bare(1);
    record._bodyPos = {0, 3};
    Build(record);
    for (GameObject* donut : Coins())
        EXPECT_EQ(donut->Name(), "Shape5(Clone)");
    runtime.RunFrames(1);

    Keys::Shape.Set(2);
    // A rebuild does not remove loose donuts, so the old Shape5 copies have to go first or the
    // name check below would meet them.
    for (GameObject* donut : Coins())
        Destroy(*donut);
    runtime.RunFrames(1);
    Build(record);
    // Asserting the count first keeps the loop from passing on an empty list.
    ASSERT_EQ(Coins().size(), 2u);
    for (GameObject* donut : Coins())
        EXPECT_EQ(donut->Name(), "Shape2(Clone)");
}

TEST_F(LevelGeneratorTest, ARebuildClearsObstaclesAndGatesButLeavesTheLooseDonuts) {
    Levels first = Bare(1);
    first._floor = {3, 5};
    first._obstacle = {0, 0};
    first._obstaclePoints = {0, 1};
    first._gate = {0};
    first._gatePoints = {2};
    first._bodyPos = {0, 1, 2};
    Build(first);
    // A second reference to the gate, kept because the rebuild refills the list; it tests false
    // once the object is destroyed.
    const ObjectRef oldGate = generator->gates[0];
    runtime.RunFrames(1);

    Levels second = Bare(1);
    second._gate = {1};
    second._gatePoints = {3};
    second._bodyPos = {3};
    Build(second);
    runtime.RunFrames(1);
    EXPECT_EQ(Active(generator->Floor), (std::set<std::string>{"0:0", "0:1"}));
    EXPECT_EQ(generator->Obstacle->transform().ChildCount(), 0);
    EXPECT_FALSE(oldGate);
    EXPECT_EQ(generator->gates.size(), 1u);
    // Three donuts from the first build plus one from the second.
    EXPECT_EQ(Coins().size(), 4u);
}

// The build stops at the bad index; what the steps before it placed stays in the scene.
TEST_F(LevelGeneratorTest, AnOutOfRangeIndexEndsTheBuildAtItsStepKeepingWhatWasPlaced) {
    Levels record = Bare(1);
    record._machine = {2};
    record._machinePoints = {3};
    record._obstacle = {0};
    record._obstaclePoints = {0};
    record._bodyPos = {0, 1};
    // Template 9 does not exist. The first gate is placed before the second entry throws, and
    // floor, machine, obstacle and donuts are already in place by then.
    record._gate = {0, 9};
    record._gatePoints = {1, 2};
    EXPECT_THROW(Build(record), std::out_of_range);
    EXPECT_EQ(Active(generator->Floor), (std::set<std::string>{"0:0", "0:1"}));
    EXPECT_EQ(Active(generator->Machine), (std::set<std::string>{"2:0"}));
    EXPECT_EQ(generator->Obstacle->transform().ChildCount(), 1);
    EXPECT_EQ(Coins().size(), 2u);
    EXPECT_EQ(generator->gates.size(), 1u);

    // A bad marker number leaves no obstacle copy behind at the parent's origin, and the donuts' step never runs.
    runtime.RunFrames(1);
    record._obstacle = {0, 0};
    record._obstaclePoints = {2, 40};
    EXPECT_THROW(Build(record), std::out_of_range);
    runtime.RunFrames(1);
    ASSERT_EQ(generator->Obstacle->transform().ChildCount(), 1);
    EXPECT_EQ(generator->Obstacle->transform().GetChild(0).Position(), spawn[2]->transform().Position());
    // These are the two from the first build; a donut step in this one would have made four.
    EXPECT_EQ(Coins().size(), 2u);

    // A second machine of a kind with one piece too few.
    record = Bare(1);
    // Kind 0 has children 0 and 1, so two entries are placed and the third, needing child 2, ends
    // the build.
    record._machine = {0, 0, 0};
    record._machinePoints = {0, 1, 2};
    EXPECT_THROW(Build(record), std::out_of_range);
    EXPECT_EQ(Active(generator->Machine), (std::set<std::string>{"0:0", "0:1"}));
}

} // namespace
