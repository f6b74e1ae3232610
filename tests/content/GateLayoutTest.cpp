// Gates in level layouts: settings in words or numbers, and a gate that could never do anything is refused.

#include "content/DonutTemplates.h"
#include "content/LevelLayout.h"
#include "content/SceneMaterials.h"
#include "content/Scenes.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "run/GameManager.h"
#include "run/Gates.h"
#include "run/SnakeController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Parses a level holding one gate and returns that item. The settings are pasted in as raw JSON
// members after a comma, so they must not be empty; a refused gate leaves here as a LayoutError.
LayoutItem Gate(const std::string& settings) {
    const std::string json = R"({"length": 100, "items": [{"type": "gate", "x": 0, "z": 5, )" + settings + "}]}";
    return ParseLevelLayout(Json::parse(json), "level07.json").items.at(0);
}

// An accepted gate gives an empty string, which contains none of the expected fragments, so a case
// that is wrongly let through fails its test.
std::string GateError(const std::string& settings) {
    try {
        Gate(settings);
    } catch (const LayoutError& e) {
        return e.what();
    }
    return "";
}

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(GateLayoutTest, AGateThatCouldNeverDoAnythingIsRefusedNamingTheFileTheItemAndTheSetting) {
    struct Case {
        const char* settings;
        const char* fragment;
    };
    // Each row is refused for one reason: a number out of range, a required setting left out, an
    // unknown word, or a word and a number that contradict each other. "top" stands for child 5,
    // so childIndex 3 beside it disagrees.
    const Case cases[] = {
        {R"("gate": "toppings", "childIndex": 9)", "\"childIndex\" 9"},
        {R"("gate": "toppings")", "\"topping\" is missing"},
        {R"("gate": "toppings", "topping": "chery")", "unknown \"topping\" \"chery\""},
        {R"("gate": "juice", "childIndex": 5, "materialIndex": 42)", "\"materialIndex\" 42"},
        {R"("gate": "juice", "materialIndex": 2)", "\"layer\" is missing"},
        {R"("gate": "juice", "layer": "middle")", "unknown \"layer\" \"middle\""},
        {R"("gate": "juice", "layer": "top", "childIndex": 3)", "disagree"},
        {R"("gate": "cream", "creamIndex": 4)", "\"creamIndex\""},
        {R"("gate": "shape", "shapeIndex": 8)", "\"shapeIndex\" 8"},
    };
    for (const Case& c : cases) {
        const std::string message = GateError(c.settings);
        EXPECT_NE(message.find("level07.json item 0"), std::string::npos) << c.settings << ": " << message;
        EXPECT_NE(message.find(c.fragment), std::string::npos) << c.settings << ": " << message;
    }
}

TEST(GateLayoutTest, ALayoutFileWithABadGateIsSkippedWithAnErrorNamingIt) {
    Runtime runtime;
    const auto folder = std::filesystem::temp_directory_path() / "frimblo_gate_layouts";
    // Clears what an earlier run may have left behind when a failed assertion returned before the
    // clean-up at the end; a stray level file would change the count.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the folder is read.
    std::ofstream(folder / "level01.json")
        << R"({"length": 100, "items": [{"type": "gate", "gate": "toppings", "topping": "cherry", "x": 0, "z": 5}]})";
    std::ofstream(folder / "level02.json") << R"({"length": 100, "items": [{"type": "donut", "x": 0, "z": 5},
                                        {"type": "gate", "gate": "toppings", "childIndex": 9, "x": 0, "z": 9}]})";
    const auto layouts = LoadLevelLayouts(folder, "level");
    ASSERT_EQ(layouts.size(), 1u);
    // Items are counted from 0. The bad gate comes after a donut, so the message must say item 1,
    // which shows that the index is the item's own and not a fixed 0.
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "level02.json item 1"));
    std::filesystem::remove_all(folder);
}

TEST(GateLayoutTest, WordsGiveTheNumbersOlderFilesUse) {
    const LayoutItem cherry = Gate(R"("gate": "toppings", "topping": "cherry")");
    EXPECT_EQ(cherry.childIndex, 5);
    // A word and a number may stand together as long as they agree.
    EXPECT_EQ(Gate(R"("gate": "toppings", "topping": "cherry", "childIndex": 5)").childIndex, 5);
    const LayoutItem grape = Gate(R"("gate": "juice", "juice": "grape", "layer": "top")");
    // The two fives are separate: the material comes from "grape", the child from "top". With
    // "bottom" the child is 3.
    EXPECT_EQ(grape.materialIndex, 5);
    EXPECT_EQ(grape.childIndex, 5);
    EXPECT_EQ(Gate(R"("gate": "juice", "layer": "bottom")").childIndex, 3);
    const LayoutItem star = Gate(R"("gate": "shape", "shape": "star")");
    EXPECT_EQ(star.shapeIndex, 0);
    // Without a tag of its own, a shape gate gets one from its shape word; "octa" gives
    // Gate_Starry, so the tag is not simply the word capitalised. An explicit tag wins, as the
    // heart gate shows.
    EXPECT_EQ(star.tag, "Gate_Star");
    EXPECT_EQ(Gate(R"("gate": "shape", "shape": "octa")").tag, "Gate_Starry");
    EXPECT_EQ(Gate(R"("gate": "shape", "shape": "heart", "tag": "Gate_Other")").tag, "Gate_Other");
    // Numbers alone pass through unchanged, and a gate that isn't a shape gate keeps the plain
    // tag.
    const LayoutItem old = Gate(R"("gate": "juice", "childIndex": 3, "materialIndex": 6)");
    EXPECT_EQ(old.childIndex, 3);
    EXPECT_EQ(old.materialIndex, 6);
    EXPECT_EQ(old.tag, "Gate");
}

// The words are the game's own names: a topping word shows the decoration of that name, a juice word is the
// name of its juice material, a shape word names its template.
TEST(GateLayoutTest, EveryWordIsTheNameTheGameGivesWhatTheGateAdds) {
    Runtime runtime;
    InstallScenes(runtime, {});
    runtime.scenes().LoadScene(kGameScene);
    runtime.RunFrames(10);
    SnakeController& chain = *GameManager::inst->PlayerController;
    // Stops here if the chain is empty, since the next line takes its first piece.
    ASSERT_FALSE(chain.BodyParts.empty());
    GameObject& piece = *chain.BodyParts[0];
    GameObject& gateObject = GameObject::Create("ToppingsGate");
    auto& gate = gateObject.AddComponent<TriggerToppings>();
    // Each word goes the whole way: the parser turns it into a child index, the gate applies that
    // index to a real piece, and the child bearing the word as its name must then be active. The
    // same piece is used for all the words.
    for (const std::string& word : GateSettingWords("topping")) {
        gate.childIndex = Gate(R"("gate": "toppings", "topping": ")" + word + "\"").childIndex;
        gate.AddLayer(piece);
        // Stays false when no child bears the word as its name, so a renamed decoration fails as
        // well as a hidden one.
        bool shown = false;
        for (int i = 0; i < piece.transform().ChildCount(); ++i) {
            GameObject& child = piece.transform().GetChild(i).gameObject();
            if (Lower(child.Name()) == word) shown = child.ActiveSelf();
        }
        EXPECT_TRUE(shown) << word;
    }

    const SceneMaterials materials = SceneMaterials::Make();
    const auto juices = GateSettingWords("juice");
    // Equal counts catch a material added without a word for it; the loop then checks that each
    // word's index leads to the material of that name.
    ASSERT_EQ(juices.size(), materials.donut.size());
    for (const std::string& word : juices) {
        const int index = Gate(R"("gate": "juice", "layer": "top", "juice": ")" + word + "\"").materialIndex;
        // The underscore makes the word match a whole last part of the name, so "grape" needs
        // "_grape" and not just any name with that ending.
        EXPECT_TRUE(Lower(materials.donut.at(static_cast<std::size_t>(index))->name).ends_with("_" + word)) << word;
    }

    const auto shapes = MakeShapeTemplates(materials);
    const auto words = GateSettingWords("shape");
    ASSERT_EQ(words.size(), shapes.size());
    for (const std::string& word : words) {
        // The index is looked up in the templates built above, so reordering them without changing
        // the words fails here.
        const int index = Gate(R"("gate": "shape", "shape": ")" + word + "\"").shapeIndex;
        const std::string name = Lower(shapes.at(static_cast<std::size_t>(index))->Name());
        // The plain donut is the template named just so, without a shape of its own.
        EXPECT_TRUE(word == "plain" ? name == "dounut" : name.find(word) != std::string::npos) << word;
    }
    // The vectors are compared element by element, so the order of the words counts too.
    EXPECT_EQ(GateSettingWords("layer"), (std::vector<std::string>{"bottom", "top"}));
}

} // namespace
