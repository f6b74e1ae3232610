#include "app/Autopilot.h"
#include "app/Autoplay.h"

#include "app/GameSession.h"
#include "app/GameWatch.h"
#include "app/LevelChecker.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/input/DragTranslate.h"
#include "platform/physics/BoxCollider.h"
#include "run/PlayerMovement.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using platform::Vec3;

namespace {

TrackThing Thing(TrackThing::Kind kind, float x, float z, float halfWidth = 0.5f, float halfDepth = 0.5f) {
    return {kind, x - halfWidth, x + halfWidth, z - halfDepth, z + halfDepth};
}

// A wall of the track's usual kind: 3 wide, thin along z, centred at (x, z).
TrackThing Wall(float x, float z) {
    return Thing(TrackThing::Obstacle, x, z, 1.5f, 0.3f);
}

TrackView View(float x, float z, std::vector<TrackThing> things, int pieces = 1) {
    TrackView view;
    view.head = {x, 0.0f, z};
    view.pieces = pieces;
    view.things = std::move(things);
    return view;
}

TEST(Autopilot, HeadsForTheNearestLooseDonutAhead) {
    const Autopilot pilot;
    // The one behind the hand does not count.
    const float x = pilot.ChooseX(
        View(0.0f, 10.0f, {Thing(TrackThing::Donut, 4.0f, 5.0f), Thing(TrackThing::Donut, -3.0f, 30.0f)}), 5.0f);
    EXPECT_LT(x, 0.0f);
    EXPECT_FLOAT_EQ(pilot.ChooseX(View(0.0f, 10.0f, {}), 5.0f), 0.0f);
}

// Nothing lies between the hand and a donut at the track's edge just far enough ahead to be reached by setting off at
// once: the costs weighed back over the empty stretch must reach the hand's lane.
TEST(Autopilot, SetsOffForADonutAcrossAnEmptyStretch) {
    for (const float side : {-4.5f, 4.5f}) {
        const float x = Autopilot().ChooseX(View(0.0f, 0.0f, {Thing(TrackThing::Donut, side, 8.8f)}), 5.0f);
        EXPECT_GT(x * side, 0.0f) << "donut at x " << side;
    }
}

// The hand's x at each step while it follows the pilot's aim from `z` to `toZ` at the usual speeds.
std::vector<std::pair<float, float>> Follow(const Autopilot& pilot, float x, float z, float toZ,
                                            const std::vector<TrackThing>& things, int pieces = 1) {
    std::vector<std::pair<float, float>> path;
    constexpr float kFrame = 1.0f / 60.0f;
    for (; z < toZ; z += 20.0f * kFrame) {
        const float aim = pilot.ChooseX(View(x, z, things, pieces), 5.0f);
        x += std::clamp(aim - x, -14.0f * kFrame, 14.0f * kFrame);
        path.emplace_back(z, x);
    }
    return path;
}

TEST(Autopilot, LeavesAWallsLaneRatherThanChaseADonutBehindIt) {
    const TrackThing wall = Wall(0.0f, 72.0f);
    for (const auto& [z, x] : Follow(Autopilot(), 0.0f, 50.0f, 73.0f, {wall, Thing(TrackThing::Donut, 0.0f, 75.0f)}))
        if (z > wall.minZ - 1.0f) {
            EXPECT_TRUE(x < wall.minX - 1.0f || x > wall.maxX + 1.0f) << x << " at z " << z;
        }
}

// A gate that decorates a long chain is worth a thief's one piece; to a chain of one it is not.
TEST(Autopilot, TakesAGuardedGateOnlyWhenItPays) {
    const std::vector<TrackThing> things{Thing(TrackThing::Gate, -2.5f, 30.0f, 2.5f),
                                         Thing(TrackThing::Thief, -2.5f, 28.5f, 2.5f)};
    EXPECT_LT(Follow(Autopilot(), 3.0f, 10.0f, 30.0f, things, 10).back().second, 0.7f);
    EXPECT_GT(Follow(Autopilot(), 3.0f, 10.0f, 30.0f, things, 1).back().second, 1.0f);
}

// Walls staggered across the track: the pilot drives through, never touching one.
TEST(Autopilot, NeverCrossesANearWallToReachALane) {
    const Autopilot pilot;
    const TrackThing first = Wall(-2.0f, 80.0f);
    const float x = pilot.ChooseX(View(1.0f, 74.0f, {first, Wall(3.0f, 92.0f)}), 5.0f);
    EXPECT_GT(x, first.maxX + 1.0f);
}

// A crowd of walls gives the plan more covers than it keeps while marking: the wall met after them still counts.
TEST(Autopilot, DodgesAWallListedAfterACrowdOfOthers) {
    std::vector<TrackThing> things(150, Wall(-4.5f, 80.0f));
    things.push_back(Wall(0.0f, 80.0f));
    EXPECT_GT(Autopilot().ChooseX(View(0.0f, 74.0f, things, 45), 5.0f), 0.0f);
}

} // namespace

namespace {

// From the boot scene, as `frimblo --headless --autoplay` plays: each level won or retried, and the win screen
// and the shape-unlock panel left through their own controls.
TEST(Autopilot, PlaysSeveralLevelsWithoutAnErrorLine) {
    LaunchSettings launch;
    launch.diskStore = false;
    launch.dataDir = std::filesystem::temp_directory_path();
    launch.logFile = launch.dataDir / "frimblo-autopilot-test.log";
    GameSession session(launch);
    AutoplaySettings settings;
    settings.levels = 4;
    std::vector<LevelOutcome> outcomes;
    RunAutoplay(session, settings, [&](const LevelOutcome& outcome) { outcomes.push_back(outcome); });
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes.back().level, 4) << DescribeOutcome(outcomes.back());
    for (const platform::LogLine& line : platform::Log::Captured())
        EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
}

} // namespace

namespace {

LevelLayout Track(std::vector<LayoutItem> items, float length = 300.0f) {
    LevelLayout layout;
    layout.name = "Test";
    layout.length = length;
    layout.items = std::move(items);
    return layout;
}

LayoutItem Item(ItemType type, float x, float z) {
    LayoutItem item;
    item.type = type;
    item.x = x;
    item.z = z;
    return item;
}

TEST(LevelChecker, NamesItemsOffTheTrackOrOnTopOfEachOther) {
    struct Case {
        std::vector<LayoutItem> items;
        std::string fragment; // empty: nothing wrong
    };
    LayoutItem narrowDrop = Item(ItemType::Drop, -3.0f, 100.0f);
    narrowDrop.width = 6.0f;
    LayoutItem wideDrop = narrowDrop;
    wideDrop.x = 0.0f;
    LayoutItem walker = Item(ItemType::Donut, 0.0f, 60.0f);
    walker.walk = WalkSettings{5.0f, 10.0f, -4.0f, true};
    const Case cases[] = {
        {{Item(ItemType::Obstacle, 0.0f, 40.0f), Item(ItemType::Gate, -2.5f, 60.0f), Item(ItemType::Gate, 2.5f, 60.0f)},
         ""},
        {{Item(ItemType::Obstacle, 5.0f, 40.0f)}, "item 0 (obstacle at x 5, z 40): off the track (x 3.5..6.5"},
        {{Item(ItemType::Obstacle, 0.0f, 40.0f), Item(ItemType::Donut, 0.0f, 260.0f)},
         "item 1 (donut at x 0, z 260): off the track"},
        {{Item(ItemType::Obstacle, 0.0f, 40.0f), Item(ItemType::Donut, 1.0f, 40.0f)},
         "item 0 (obstacle at x 0, z 40): overlaps item 1"},
        {{Item(ItemType::Obstacle, 0.0f, 40.0f), narrowDrop, Item(ItemType::Donut, 3.0f, 104.0f)}, ""},
        {{Item(ItemType::Obstacle, 0.0f, 40.0f), wideDrop, Item(ItemType::Donut, 3.0f, 104.0f)}, "overlaps item 2"},
        {{Item(ItemType::Obstacle, 0.0f, 40.0f), walker}, "off the track (x -4.5..6.5"},
        {{Item(ItemType::Donut, 0.0f, 40.0f)}, "has no obstacle, so it cannot be failed"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = LayoutProblems(Track(c.items), true);
        if (c.fragment.empty()) {
            EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
            continue;
        }
        ASSERT_FALSE(problems.empty()) << c.fragment;
        EXPECT_NE(problems.front().find(c.fragment), std::string::npos) << problems.front();
    }
    EXPECT_TRUE(LayoutProblems(Track({Item(ItemType::Donut, 0.0f, 40.0f)}), false).empty()) << "a bonus level";
}

} // namespace

namespace {

// The hand runs over the unicorn's button; its four donuts come down ahead of the hand, where the chain takes them:
// all but one, which lands 4.75 to the side of another at the same depth, out of one hand's reach.
TEST(Autopilot, CollectsTheUnicornsDonuts) {
    LevelLayout layout = Track({Item(ItemType::Unicorn, 0.0f, 40.0f), Item(ItemType::Obstacle, 3.0f, 150.0f)});
    LaunchSettings launch;
    launch.diskStore = false;
    launch.dataDir = std::filesystem::temp_directory_path();
    launch.logFile = launch.dataDir / "frimblo-unicorn-test.log";
    launch.start = ScenarioStart::Game;
    launch.levels = std::vector<LevelLayout>(3, layout);
    GameSession session(launch);
    platform::Runtime& runtime = session.runtime();
    ASSERT_TRUE(runtime.RunUntil(GameWatch::IsMenu, 5.0));
    ASSERT_TRUE(platform::Operations::CallAnywhere("SnakeController.StartMovement"));
    Autopilot pilot;
    runtime.RunUntil(
        [&] {
            if (platform::DragTranslate* finger = GameWatch::Finger())
                finger->SteerTo(pilot.NextFingerX(runtime.clock().frameDelta));
            return GameWatch::Hand()->transform().Position().z > 140.0f;
        },
        20.0);
    int unicornDonuts = 0;
    for (const platform::ObjectRef& piece : GameWatch::Chain()->BodyParts)
        unicornDonuts += piece && piece->Name().find("Unicorn") != std::string::npos ? 1 : 0;
    EXPECT_EQ(unicornDonuts, 3);
}

} // namespace

namespace {

using platform::GameObject;

// What a look sees: each thing's kind and near end, in the order the planner gets them.
std::vector<std::pair<TrackThing::Kind, float>> SeenThings(const Autopilot& pilot) {
    std::vector<std::pair<TrackThing::Kind, float>> seen;
    for (const TrackThing& thing : pilot.Look().things)
        seen.emplace_back(thing.kind, thing.minZ);
    return seen;
}

GameObject& Tagged(std::string_view name, std::string_view tag, float z, platform::Transform* parent) {
    GameObject& object = GameObject::Create(std::string(name), parent);
    object.SetTag(tag);
    object.transform().SetPosition({0.0f, 0.0f, z});
    return object;
}

// The pilot keeps what it found while the scene only switches objects on and off; each change must leave it seeing
// what a pilot looking for the first time sees.
TEST(Autopilot, ListingFollowsObjectsCreatedMovedRetaggedSwitchedAndDestroyed) {
    platform::Runtime runtime;
    GameObject::Create("Hand").AddComponent<PlayerMovement>().transform().SetPosition({0.0f, 0.0f, 0.0f});
    GameObject& track = GameObject::Create("Track");
    GameObject& first = Tagged("First", Tag::Coin, 10.0f, &track.transform());
    GameObject& far = GameObject::Create("Far", &track.transform());
    GameObject& group = GameObject::Create("Group", &far.transform());
    Tagged("Hidden", Tag::Coin, 12.0f, &group.transform());
    Tagged("Leaf", Tag::Drop, 30.0f, &track.transform()).SetActive(false);
    far.SetActive(false);
    Tagged("Wall", Tag::Obstacle, 20.0f, &track.transform());

    using K = TrackThing::Kind;
    using Seen = std::vector<std::pair<K, float>>;
    const Autopilot pilot;
    const auto expect = [&](const Seen& seen, const char* step) {
        EXPECT_EQ(SeenThings(pilot), seen) << step;
        EXPECT_EQ(SeenThings(Autopilot()), seen) << step << ", looking afresh";
    };
    expect({{K::Donut, 9.5f}, {K::Obstacle, 19.5f}}, "at first");
    far.SetActive(true);
    expect({{K::Donut, 9.5f}, {K::Donut, 11.5f}, {K::Obstacle, 19.5f}}, "a subtree switched on");
    track.transform().GetChild(2).gameObject().SetActive(true);
    expect({{K::Donut, 9.5f}, {K::Donut, 11.5f}, {K::Obstacle, 19.5f}, {K::Drop, 29.5f}}, "a leaf switched on");
    Tagged("New", Tag::Coin, 15.0f, nullptr);
    expect({{K::Donut, 9.5f}, {K::Donut, 11.5f}, {K::Donut, 14.5f}, {K::Obstacle, 19.5f}, {K::Drop, 29.5f}},
           "one created");
    first.transform().SetParent(nullptr);
    expect({{K::Donut, 11.5f}, {K::Donut, 14.5f}, {K::Donut, 9.5f}, {K::Obstacle, 19.5f}, {K::Drop, 29.5f}},
           "one moved to the end of the scene");
    first.SetTag(Tag::Obstacle);
    expect({{K::Donut, 11.5f}, {K::Donut, 14.5f}, {K::Obstacle, 19.5f}, {K::Obstacle, 9.5f}, {K::Drop, 29.5f}},
           "one retagged");
    far.SetActive(false);
    expect({{K::Donut, 14.5f}, {K::Obstacle, 19.5f}, {K::Obstacle, 9.5f}, {K::Drop, 29.5f}}, "a subtree switched off");
    far.SetActive(true);
    platform::World::current->DestroyImmediate(group);
    expect({{K::Donut, 14.5f}, {K::Obstacle, 19.5f}, {K::Obstacle, 9.5f}, {K::Drop, 29.5f}}, "a subtree destroyed");

    // A changed tree is read again only below what the change reached: the rest must stay as it was read.
    GameObject& plain = GameObject::Create("Plain", &track.transform());
    GameObject& inner = GameObject::Create("Inner", &plain.transform());
    expect({{K::Donut, 14.5f}, {K::Obstacle, 19.5f}, {K::Obstacle, 9.5f}, {K::Drop, 29.5f}},
           "an untagged subtree added");
    Tagged("Deep", Tag::Coin, 16.0f, &inner.transform());
    expect({{K::Donut, 15.5f}, {K::Donut, 14.5f}, {K::Obstacle, 19.5f}, {K::Obstacle, 9.5f}, {K::Drop, 29.5f}},
           "one created deep in an untagged subtree");
    GameObject& visitor = GameObject::Create("Visitor");
    Tagged("Guest", Tag::Coin, 17.0f, &visitor.transform());
    expect({{K::Donut, 15.5f},
            {K::Donut, 14.5f},
            {K::Donut, 16.5f},
            {K::Obstacle, 19.5f},
            {K::Obstacle, 9.5f},
            {K::Drop, 29.5f}},
           "a tree with a tagged child made");
    visitor.transform().SetParent(&far.transform());
    expect({{K::Donut, 16.5f},
            {K::Donut, 15.5f},
            {K::Donut, 14.5f},
            {K::Obstacle, 19.5f},
            {K::Obstacle, 9.5f},
            {K::Drop, 29.5f}},
           "that tree moved into another, ahead of a kept subtree");
    GameObject& wide = GameObject::Create("Wide", &track.transform());
    for (int i = 0; i < 10; ++i)
        GameObject::Create("Part", &GameObject::Create("Piece", &wide.transform()).transform());
    expect({{K::Donut, 16.5f},
            {K::Donut, 15.5f},
            {K::Donut, 14.5f},
            {K::Obstacle, 19.5f},
            {K::Obstacle, 9.5f},
            {K::Drop, 29.5f}},
           "a wide untagged subtree added");
    Tagged("Topping", Tag::Coin, 18.0f, &wide.transform().GetChild(4).GetChild(0));
    expect({{K::Donut, 16.5f},
            {K::Donut, 15.5f},
            {K::Donut, 17.5f},
            {K::Donut, 14.5f},
            {K::Obstacle, 19.5f},
            {K::Obstacle, 9.5f},
            {K::Drop, 29.5f}},
           "one created under a child of the wide subtree");
    plain.SetTag(Tag::Drop);
    expect({{K::Donut, 16.5f},
            {K::Donut, 15.5f},
            {K::Donut, 17.5f},
            {K::Donut, 14.5f},
            {K::Obstacle, 19.5f},
            {K::Obstacle, 9.5f},
            {K::Drop, 29.5f},
            {K::Drop, -0.5f}},
           "the parent of a kept object retagged");

    // Listed again, what no change reached since the last look is copied from it: a change under a copied node, or
    // one that switched a subtree off and on between two looks, must still show.
    const auto expectAsFresh = [&](const char* step) { EXPECT_EQ(SeenThings(pilot), SeenThings(Autopilot())) << step; };
    far.SetActive(false);
    visitor.SetActive(false);
    far.SetActive(true);
    expectAsFresh("a subtree switched off and on again, one inside it switched off meanwhile");
    visitor.SetActive(true);
    expectAsFresh("that one switched on again");
    GameObject& piece = wide.transform().GetChild(4).gameObject();
    piece.transform().GetChild(0).GetChild(0).gameObject().SetActive(false);
    expectAsFresh("one deep in the wide subtree switched off");
    piece.transform().GetChild(0).GetChild(0).gameObject().SetActive(true);
    expectAsFresh("it switched on again");
    piece.SetActive(false);
    expectAsFresh("the piece above it switched off, the look after it was copied");
    piece.SetActive(true);
    expectAsFresh("and on again");

    // A tagged object without a collider of its own is read through the first of its children's that is on.
    GameObject& boxed = Tagged("Boxed", Tag::Cash, 30.0f, &track.transform());
    GameObject& nearBox = GameObject::Create("NearBox", &boxed.transform());
    nearBox.transform().SetPosition({0.0f, 0.0f, 31.0f});
    nearBox.AddComponent<platform::BoxCollider>(Vec3(0.0f), Vec3(1.0f));
    GameObject& farBox = GameObject::Create("FarBox", &boxed.transform());
    farBox.transform().SetPosition({0.0f, 0.0f, 33.0f});
    farBox.AddComponent<platform::BoxCollider>(Vec3(0.0f), Vec3(1.0f));
    const auto cashAt = [&] {
        const auto seen = SeenThings(pilot);
        const auto cash =
            std::find_if(seen.begin(), seen.end(), [](const auto& thing) { return thing.first == K::Cash; });
        return cash == seen.end() ? -1.0f : cash->second;
    };
    EXPECT_EQ(cashAt(), 30.5f);
    nearBox.SetActive(false);
    EXPECT_EQ(cashAt(), 32.5f) << "its first collider switched off";
    expectAsFresh("its first collider switched off");
    nearBox.SetActive(true);
    EXPECT_EQ(cashAt(), 30.5f) << "and on again";
}

} // namespace

namespace {

// A thing's box is passed over only while no turn could bring it into the look: each look must see exactly the box
// worked out afresh, whether the thing turns between looks, stands still since it was last passed over, or changed
// shape while out of the look.
TEST(Autopilot, SeesATurningBoxAsWorkedOutAfreshOnEveryLook) {
    platform::Runtime runtime;
    GameObject& hand = GameObject::Create("Hand");
    hand.AddComponent<PlayerMovement>();
    GameObject& track = GameObject::Create("Track");
    track.transform().SetLocalRotation(platform::QuatFromEuler({0.0f, 30.0f, 0.0f}));
    track.transform().SetLocalScale({1.0f, 1.0f, 3.0f}); // stretches the turning box's reach along z
    GameObject& cash = Tagged("Cash", Tag::Cash, 60.0f, &track.transform());
    auto& collider = cash.AddComponent<platform::BoxCollider>(Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f, 1.0f, 3.0f));
    const Autopilot pilot;
    struct Pass {
        const char* name;
        bool turning;
        Vec3 size;
    };
    for (const Pass& pass :
         {Pass{"turning", true, Vec3(1.0f, 1.0f, 3.0f)}, Pass{"still", false, Vec3(1.0f, 1.0f, 3.0f)},
          Pass{"grown while out of the look", false, Vec3(1.0f, 1.0f, 6.0f)}})
        for (float z = 0.0f; z <= 80.0f; z += 0.5f) {
            hand.transform().SetPosition({0.0f, 0.0f, z});
            if (pass.turning) cash.transform().Rotate({0.0f, 37.0f, 0.0f});
            if (z == 1.0f) collider.SetSize(pass.size);
            const platform::Bounds box = collider.WorldBounds();
            const bool inLook = !(box.max.z < z - 9.0f || box.min.z > z + pilot.lookAhead);
            const std::vector<TrackThing> things = pilot.Look().things;
            ASSERT_EQ(things.size(), inLook ? 1u : 0u) << pass.name << ", hand at " << z;
            if (!inLook) continue;
            EXPECT_EQ(things[0].minX, box.min.x) << pass.name << ", hand at " << z;
            EXPECT_EQ(things[0].maxX, box.max.x) << pass.name << ", hand at " << z;
            EXPECT_EQ(things[0].minZ, box.min.z) << pass.name << ", hand at " << z;
            EXPECT_EQ(things[0].maxZ, box.max.z) << pass.name << ", hand at " << z;
        }
}

} // namespace
