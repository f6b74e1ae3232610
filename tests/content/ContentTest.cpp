/*
 * Checks that the scenes, level layouts and shape templates have the structure the game code reads
 * by index, name and tag. The scene tests install scenes with chosen options, load one, run frames
 * until its objects have started, then look at GameManager and the chain it holds. Other tests
 * build levels directly, or feed broken layouts to the loader and parser and expect errors that
 * name the cause. The last ones start the hand moving and let levels play. Many also fail on an
 * error logged along the way.
 */
#include "content/BootObjects.h"
#include "content/DonutTemplates.h"
#include "content/LevelBuilder.h"
#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "meta/SoundManager.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/ObjectPool.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"
#include "services/AdsManager.h"
#include "services/Data.h"

#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace platform;

namespace {

Transform& ChildOf(const ObjectRef& object, int index) {
    return object->transform().GetChild(index);
}

// Manager and Chain dereference the loaded game, so they are usable only after StartGame.
struct GameSceneTest : ::testing::Test {
    Runtime runtime;

    // Starts the game scene directly, as a scenario's "start": "game" does, and lets the level load.
    void StartGame(ContentOptions options = {}) {
        InstallScenes(runtime, options);
        runtime.scenes().LoadScene(kGameScene);
        runtime.RunFrames(10);
    }
    GameManager& Manager() { return *GameManager::inst; }
    SnakeController& Chain() { return *Manager().PlayerController; }
};

TEST_F(GameSceneTest, StartsTheFirstLevelWithEveryScreenSetAndTheStartingDonutOnTheHand) {
    StartGame();
    ASSERT_TRUE(GameManager::inst);
    for (const auto& [name, field] : Manager().ScreenFields())
        EXPECT_TRUE(field) << name;
    EXPECT_EQ(Manager().activeLevel.Get(), &ChildOf(Manager().Levels, 0).gameObject());
    EXPECT_TRUE(Manager().activeLevel->ActiveSelf());
    EXPECT_EQ(Chain().BodyParts.size(), 1u);
    EXPECT_EQ(Manager().levelText->text, "LEVEL 1");
    EXPECT_TRUE(Data::Find() && Data::Find()->AdsManager);
    EXPECT_TRUE(Manager().AdsComponent);
    // The message after << is built only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The game reaches these objects by child index or parent, so a scene edit that reorders children
// would break it without a compile error. The checks below pin those positions.
TEST_F(GameSceneTest, ScreensKeepTheChildOrdersTheGameReads) {
    StartGame();
    GameManager& m = Manager();
    EXPECT_NE(ChildOf(m.ui_coin, 1).gameObject().GetComponent<Text>(), nullptr);
    EXPECT_TRUE(m.levelMenuBar);
    EXPECT_EQ(m.levelMenuBar.Get(), ChildOf(m.ui_levelMenu, 0).GetChild(0).gameObject().GetComponent<Image>());
    EXPECT_GE(m.ui_magnetButton->transform().ChildCount(), 4);
    for (const ObjectRef* icon : {&m.hapticImage, &m.soundImage, &m.musicImage})
        EXPECT_EQ((*icon)->transform().ChildCount(), 2);
    EXPECT_NE(m.ui_dailyRewardPanel->transform().Parent(), nullptr);

    SnakeController& chain = Chain();
    // Walks up from the cash text: its parent is the frame, and the frame's parent is the canvas
    // that canvasObj points to. Inserting another object between them would break both steps.
    Transform& frame = *chain.m_cashText->transform().Parent();
    Transform& canvas = *frame.Parent();
    EXPECT_NE(frame.gameObject().GetComponent<RectTransform>(), nullptr);
    EXPECT_NE(canvas.gameObject().GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(chain.canvasObj.Get(), &canvas.gameObject());
    EXPECT_GT(canvas.ChildCount(), 0);
    for (const ObjectRef* indicator : {&chain.MagnetImg, &chain.ShieldImg})
        EXPECT_NE((*indicator)->transform().GetChild(0).gameObject().GetComponent<Image>(), nullptr);
    EXPECT_EQ(chain.shapeTemplates.size(), static_cast<std::size_t>(kShapeCount));
    EXPECT_EQ(ObjectPool::SharedInstance->amountToPool, kPopupPoolSize);
}

struct Ending {
    const char* json;
    bool cake;
};

class FinishAreaTest : public GameSceneTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(FinishAreaTest, LevelSetUpFindsTheReceiverStandsAndEndLine) {
    const std::string layout =
        std::string(R"({"name": "F", "length": 200, "stands": 2, "ending": )") + GetParam().json + "}";
    // The same layout fills all three levels, so the finish area is the one under test whichever
    // of them is loaded.
    StartGame({.levels = std::vector<LevelLayout>(3, Layout(layout)), .bonusLevels = {}});
    SnakeController& chain = Chain();
    EXPECT_EQ(chain.cakeEnding, GetParam().cake);
    ASSERT_TRUE(chain.mouth);
    EXPECT_EQ(chain.mouth->Name(), Name::TestCube);
    EXPECT_TRUE(chain.blockLayout);
    if (!GetParam().cake) {
        EXPECT_TRUE(chain.m_FaceSkin);
        EXPECT_GE(chain.m_FaceSkin->BlendShapeCount(), 3);
        EXPECT_NE(chain.m_Face->transform().GetChild(0).gameObject().GetComponent<Text>(), nullptr);
        EXPECT_TRUE(chain.camTarget);
    }
    const auto stands = GameObject::FindGameObjectsWithTag(Tag::Finish);
    ASSERT_EQ(stands.size(), 2u);
    for (GameObject* stand : stands) {
        EXPECT_TRUE(stand->transform().GetChild(1).gameObject().CompareTag(Tag::Target));
        EXPECT_GE(stand->transform().ChildCount(), 5);
    }
    GameObject* line = GameObject::FindWithTag(Tag::EndLine);
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->transform().ChildCount(), 2);
    // The floor limit is five beyond the layout's length: 200 + 5.
    EXPECT_FLOAT_EQ(chain.maxFloorLength, 205.0f);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Endings, FinishAreaTest,
                         ::testing::Values(Ending{R"({"type": "cake"})", true},
                                           Ending{R"({"type": "character", "character": "Squid"})", false},
                                           Ending{R"({"type": "character", "character": "Poppy"})", false}));

TEST(BootTest, StartSceneGoesThroughTheSplashIntoTheGameAndTheRestartSceneComesBack) {
    Runtime runtime;
    InstallScenes(runtime, {.levels = {}, .bonusLevels = {}, .bootObjectsInGame = false});
    runtime.scenes().LoadScene(kStartScene);
    ASSERT_TRUE(runtime.RunUntil([&] { return runtime.scenes().ActiveSceneIndex() == kGameScene; }, 5.0));
    runtime.RunFrames(3);
    ASSERT_TRUE(GameManager::inst);
    EXPECT_TRUE(Data::Find());
    EXPECT_TRUE(SoundManager::Instance && SoundManager::Instance->EffectsSource && SoundManager::Instance->MusicSource);

    runtime.scenes().LoadScene(kRestartScene);
    // Two frames let the restart scene take over. Without them the active scene could still be the
    // game scene from before, and the wait below would end at once without testing the way back.
    runtime.RunFrames(2);
    ASSERT_TRUE(runtime.RunUntil([&] { return runtime.scenes().ActiveSceneIndex() == kGameScene; }, 5.0));
    runtime.RunFrames(3);
    // Exactly one of each: going through the restart scene must neither lose these objects nor add
    // a second copy.
    EXPECT_EQ(FindObjectsOfType<Data>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<ObjectPool>().size(), 1u);
    EXPECT_TRUE(GameManager::inst);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST(ShapeTemplateTest, DecoratedShapesStartAtPriceThreeWithTheirDecorationsHidden) {
    Runtime runtime;
    const auto shapes = MakeShapeTemplates(SceneMaterials::Make());
    ASSERT_EQ(shapes.size(), static_cast<std::size_t>(kShapeCount));
    EXPECT_TRUE(Name::Contains(shapes[0]->Name(), Name::Star));
    EXPECT_TRUE(Name::Contains(shapes[1]->Name(), Name::Heart));
    EXPECT_TRUE(Name::Contains(shapes[2]->Name(), Name::Octa));
    EXPECT_TRUE(Name::Contains(shapes[3]->Name(), Name::Dough));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // The checks run on an instantiated copy, so they also cover that the body's references to
        // its decorations are set after copying.
        SnakeBody& body = *Instantiate(*shapes[i]).GetComponent<SnakeBody>();
        const bool dough = i == 3;
        // Dough, at index 3, is worth 1 and the three other shapes 3, although the decorations of
        // all four are still hidden.
        EXPECT_EQ(body.m_price, dough ? 1 : 3) << shapes[i]->Name();
        EXPECT_EQ(Name::Contains(body.gameObject().Name(), Name::Dounut), !dough);
        for (const ObjectRef* decoration :
             {&body.m_cream, &body.m_cream2, &body.m_cream3, &body.m_bottom_juice, &body.m_top_juice, &body.donutPlate,
              &body.m_banana, &body.m_cherry, &body.m_pine, &body.m_bunties, &body.m_chocobar, &body.m_strawberry,
              &body.m_sprinkles}) {
            ASSERT_TRUE(*decoration);
            EXPECT_FALSE((*decoration)->ActiveSelf());
        }
        EXPECT_TRUE(body.m_frame && body.m_frame->ActiveSelf());
        EXPECT_TRUE(body.m_bottom_mesh && body.m_top_mesh && body.juiceParticle && body.drippingParticle);
        // The juice parts are found by position: child 3 of the body, with the bottom juice first
        // and the top second. m_bottom_juice and m_top_juice must be those same objects.
        Transform& juice = body.transform().GetChild(3);
        EXPECT_EQ(&juice.GetChild(0).gameObject(), body.m_bottom_juice.Get());
        EXPECT_EQ(&juice.GetChild(1).gameObject(), body.m_top_juice.Get());
    }
}

TEST(LevelLayoutFileTest, BuiltInLayoutsParseAndBuild) {
    Runtime runtime;
    const auto levels = BuiltInLevels();
    const auto bonus = BuiltInBonusLevels();
    EXPECT_GE(levels.size(), 3u);
    EXPECT_GE(bonus.size(), 1u);
    const SceneMaterials materials = SceneMaterials::Make();
    const SceneAnimations animations = SceneAnimations::Make();
    const auto shapes = MakeShapeTemplates(materials);
    GameObject& holder = GameObject::Create("Levels");
    BuildLevels(holder, levels, {materials, animations, shapes, kDefaultShape});
    ASSERT_EQ(holder.transform().ChildCount(), static_cast<int>(levels.size()));
    for (int i = 0; i < holder.transform().ChildCount(); ++i) {
        GameObject& level = holder.transform().GetChild(i).gameObject();
        EXPECT_FALSE(level.ActiveSelf());
        Transform* floor = level.transform().FindChild(Name::Floor);
        ASSERT_NE(floor, nullptr);
        // The far edge of the floor's collider lies at the layout's length, so a length of 100
        // puts it at z 100.
        EXPECT_FLOAT_EQ(floor->gameObject().GetComponent<BoxCollider>()->WorldBounds().max.z, levels[i].length);
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A folder of layout files for one test, removed afterwards.
struct LayoutFolder {
    std::filesystem::path path;
    // Clears out what an interrupted run may have left before making the folder anew. The path
    // depends only on the name, so two tests that could run side by side need different names.
    explicit LayoutFolder(const char* name) : path(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~LayoutFolder() { std::filesystem::remove_all(path); }
};

TEST(LevelLayoutFileTest, ABadItemIsReportedWithItsFileAndIndexAndTheOtherFilesStillLoad) {
    Runtime runtime;
    const LayoutFolder files("frimblo_content_layouts");
    const auto& folder = files.path;
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the loader reads them.
    std::ofstream(folder / "level01.json") << R"({"length": 100, "items": [{"type": "donut", "x": 0, "z": 5}]})";
    std::ofstream(folder / "level02.json")
        << R"({"length": 100, "items": [{"type": "cash", "x": 0, "z": 5}, {"type": "rocket", "x": 0, "z": 9}]})";
    std::ofstream(folder / "level03.json") << R"({"length": 100, "items": [{"type": "gate", "x": 0}]})";

    // Item indexes count from 0: level02's first item is good and its second, item 1, has the
    // unknown type. One bad item drops its whole file, so only level01 is left.
    const auto layouts = LoadLevelLayouts(folder, "level");
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "level02.json item 1"));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "rocket"));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "level03.json item 0"));
}

TEST(LevelLayoutFileTest, ValuesThatCouldHangABuildOrHideTheFinishAreRefusedByName) {
    struct Case {
        const char* layout;
        const char* fragment;
    };
    // The loop runs up to and including kMaxItems, one item over the limit. The string is kept in
    // a named variable because the cases store only a pointer into it.
    const std::string manyItems = [] {
        std::string items = R"({"length": 100, "items": [)";
        for (std::size_t i = 0; i <= kMaxItems; ++i)
            items += std::string(i ? "," : "") + R"({"type": "donut", "x": 0, "z": 5})";
        return items + "]}";
    }();
    // The numbers sit on different edges. 1e39 is beyond a float's largest value, about 3.4e38,
    // while 3e38 fits and is still refused. 4294967299 is 2^32 + 3, which would turn into 3 if cut
    // to 32 bits. 1e-45 is above zero and still too small for a length.
    const Case cases[] = {
        {R"({"length": 1e39})", "\"length\" is out of range"},
        {R"({"length": 3e38})", "\"length\" is out of range"},
        {R"({"length": 1e-45})", "\"length\" must be between"},
        {R"({"length": 100, "stands": 4294967299})", "\"stands\" is out of range"},
        {R"({"length": 100, "stands": 100000000})", "\"stands\" must be between"},
        {R"({"length": 100, "stands": 2.5})", "\"stands\" must be a whole number"},
        {R"({"length": 100, "items": [{"type": "gate", "gate": "juice", "childIndex": 1e10, "x": 0, "z": 5}]})",
         "\"childIndex\" is out of range"},
        {R"({"length": 100, "items": [{"type": "drop", "length": 1e-45, "x": 0, "z": 5}]})", "\"length\" must be"},
        {R"({"length": 100, "ending": {"type": "character", "character": "Kraken"}})", "unknown character \"Kraken\""},
        {manyItems.c_str(), "more than the"},
    };
    for (const Case& c : cases) {
        try {
            ParseLevelLayout(Json::parse(c.layout), "hostile.json");
            // Reaching the next line means no exception was thrown. The layout is cut to 80
            // characters there to keep the oversized item list out of the log.
            ADD_FAILURE() << "accepted: " << std::string(c.layout).substr(0, 80);
        } catch (const LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find("hostile.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST(LevelLayoutFileTest, AHugeNumberOrDeepNestingNamesTheFileAndTheOtherFilesStillLoad) {
    Runtime runtime;
    const LayoutFolder files("frimblo_content_hostile_layouts");
    const auto& folder = files.path;
    std::ofstream(folder / "level01.json") << R"({"length": 100, "items": [{"type": "donut", "x": 0, "z": 5}]})";
    // 1e400 is beyond the largest double, about 1.8e308, so it can't be read as a finite number.
    std::ofstream(folder / "level02.json") << R"({"length": 1e400, "items": []})";
    // A recursive reader would need as many nested calls as there are brackets, 200000 here; the
    // loader must refuse the file by its depth and carry on with the others.
    std::ofstream(folder / "level03.json")
        << R"({"length": 100, "items": [)" << std::string(200000, '[') << std::string(200000, ']') << "]}";

    const auto layouts = LoadLevelLayouts(folder, "level");
    EXPECT_EQ(layouts.size(), 1u);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "level02.json"));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "level03.json"));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "nested deeper than"));
}

} // namespace

namespace {

TEST_F(GameSceneTest, TheFirstBuiltInLevelPlaysFromTheStartButtonToTheFinishWithoutErrors) {
    StartGame();
    GameObject& hand = Chain().gameObject();
    ASSERT_TRUE(Operations::Call(hand, "SnakeController.StartMovement"));
    EXPECT_TRUE(GameConstants::IsPlayerMoving);
    // Takes off the five that maxFloorLength has on top, which gives the layout's own length.
    const float length = Chain().maxFloorLength - 5.0f;
    // Stops once the finish line is crossed, the hand is within 45 of the end or 60 seconds have
    // passed. The result isn't used; the next check decides, and at 60 from the end it leaves room
    // for the chain crossing before the hand does. With length 200 the hand stops past 155 and
    // must be beyond 140.
    runtime.RunUntil([&] { return Chain().finishlineCrossed || hand.transform().Position().z > length - 45.0f; }, 60.0);
    EXPECT_GT(hand.transform().Position().z, length - 60.0f);
    // The first level teaches collecting: its first donuts stand in the middle lane.
    EXPECT_GT(Chain().BodyParts.size(), 5u);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

} // namespace

namespace {

// Nobody steers, so a run may end on an obstacle in the middle lane: then the fail panel is up.
TEST(BuiltInLevelTest, EveryLayoutPlaysUntilItsFinishAreaOrAFailWithoutErrors) {
    auto layouts = BuiltInLevels();
    for (LevelLayout& bonus : BuiltInBonusLevels())
        layouts.push_back(std::move(bonus));
    for (const LevelLayout& layout : layouts) {
        Runtime run;
        // The ad SDK starts two seconds in; with no rewarded ad ready a magnet pickup does not pause the run.
        SimulatedAds().SetFill(AdFormat::Rewarded, AdFill::None);
        InstallScenes(run, {.levels = std::vector<LevelLayout>(3, layout), .bonusLevels = {}});
        run.scenes().LoadScene(kGameScene);
        run.RunFrames(10);
        GameObject& hand = GameManager::inst->PlayerController->gameObject();
        ASSERT_TRUE(Operations::Call(hand, "SnakeController.StartMovement"));
        // The finish area is the last stretch of the layout, so this is the z where it begins.
        const float finish = layout.length - kFinishAreaLength;
        // Ends when movement stops, the hand enters the finish area or 120 seconds pass. Running
        // out of time is no pass by itself: unless the fail panel is up or the finish line
        // crossed, the check below fails.
        run.RunUntil([&] { return !GameConstants::IsPlayerMoving || hand.transform().Position().z > finish; }, 120.0);
        const bool failed = GameManager::inst->ui_levelFail->ActiveSelf();
        // A long chain's front reaches the finish stands, and completes the level, before the hand does.
        const bool finished = GameManager::inst->PlayerController->finishlineCrossed;
        EXPECT_TRUE(failed || finished || hand.transform().Position().z > finish) << layout.name;
        EXPECT_TRUE(Errors().empty()) << layout.name << ": " << Errors().front();
    }
}

} // namespace
