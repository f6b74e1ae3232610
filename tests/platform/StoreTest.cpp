#include "platform/JsonTextStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Runtime.h"
#include "platform/SqliteStore.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    ("frimblo-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::remove_all(path); }
    ~TempDir() { fs::remove_all(path); }
};

void ExpectStoreSemantics(KeyValueStore& store) {
    EXPECT_EQ(store.GetInt("Level", 1), 1);
    EXPECT_EQ(store.GetString("Shapes", "012345"), "012345");
    EXPECT_FALSE(store.HasKey("Level"));

    store.SetInt("Level", 7);
    store.SetFloat("Render", 0.25f);
    store.SetString("Hands", "000300");
    store.SetInt("Coins", INT32_MIN);
    EXPECT_EQ(store.GetInt("Level", 1), 7);
    EXPECT_FLOAT_EQ(store.GetFloat("Render", 1.0f), 0.25f);
    EXPECT_EQ(store.GetString("Hands", "000000"), "000300");
    EXPECT_EQ(store.GetInt("Coins", 100), INT32_MIN);
    EXPECT_EQ(store.GetInt("Render", 5), 5); // another type reads as the default
    EXPECT_TRUE(store.HasKey("Render"));

    store.DeleteKey("Level");
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_EQ(store.GetInt("Level", 1), 1);
}

TEST(StoreTest, MemoryStoreKeepsTypedValuesWithPerReadDefaults) {
    MemoryStore store;
    ExpectStoreSemantics(store);
}

TEST(StoreTest, SqliteStoreKeepsTypedValuesWithPerReadDefaults) {
    TempDir dir;
    SqliteStore store(dir.path / "store.db");
    ExpectStoreSemantics(store);
}

TEST(StoreTest, ValuesSurviveClosingAndReopening) {
    TempDir dir;
    {
        SqliteStore store(dir.path / "store.db");
        store.SetInt("Coins", 1500);
        store.SetFloat("Render", 0.5f);
        store.SetString("Note_title", "it's \"quoted\"; DROP TABLE entries; --");
        store.SetInt("Restart", 3);
        store.DeleteKey("Restart");
    }
    SqliteStore reopened(dir.path / "store.db");
    EXPECT_EQ(reopened.GetInt("Coins", 100), 1500);
    EXPECT_FLOAT_EQ(reopened.GetFloat("Render", 1.0f), 0.5f);
    EXPECT_EQ(reopened.GetString("Note_title", ""), "it's \"quoted\"; DROP TABLE entries; --");
    EXPECT_FALSE(reopened.HasKey("Restart"));
}

TEST(StoreTest, DamagedFileGivesDefaultsAndAnErrorLineAndIsMovedAside) {
    Runtime runtime; // clears the log capture
    TempDir dir;
    fs::create_directories(dir.path);
    const fs::path file = dir.path / "store.db";
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database, just some bytes that replaced it " << std::string(4096, 'x');
    }
    SqliteStore store(file);
    EXPECT_EQ(store.GetInt("Coins", 100), 100);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "is damaged"));

    bool movedAside = false;
    for (const auto& entry : fs::directory_iterator(dir.path))
        movedAside |= entry.path().filename().string().starts_with("store.db.damaged-");
    EXPECT_TRUE(movedAside);

    store.SetInt("Coins", 250); // the replacement store works
    SqliteStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Coins", 100), 250);
}

// A slot in memory that can refuse writes, as a full or disabled browser storage does.
struct FakeSlot : TextSlot {
    std::optional<std::string>* text;
    std::vector<std::string>* aside;
    bool* refuse;
    FakeSlot(std::optional<std::string>& t, std::vector<std::string>& a, bool& r) : text(&t), aside(&a), refuse(&r) {}
    std::optional<std::string> Read() override { return *text; }
    bool Write(const std::string& written) override {
        if (*refuse) return false;
        *text = written;
        return true;
    }
    void KeepAside(const std::string& damaged) override { aside->push_back(damaged); }
};

struct SlotState {
    std::optional<std::string> text;
    std::vector<std::string> aside;
    bool refuse = false;
    JsonTextStore Open() { return JsonTextStore(std::make_unique<FakeSlot>(text, aside, refuse)); }
};

TEST(StoreTest, JsonTextStoreKeepsTypedValuesAcrossReopening) {
    SlotState slot;
    {
        JsonTextStore store = slot.Open();
        ExpectStoreSemantics(store);
        store.SetString("Note_title", "it's \"quoted\"\n{\"version\":0}");
        store.SetFloat("Tiny", 1e-7f);
    }
    JsonTextStore reopened = slot.Open();
    EXPECT_EQ(reopened.GetInt("Coins", 100), INT32_MIN);
    EXPECT_EQ(reopened.GetFloat("Render", 1.0f), 0.25f);
    EXPECT_EQ(reopened.GetFloat("Tiny", 1.0f), 1e-7f); // exactly, not to a printed precision
    EXPECT_EQ(reopened.GetString("Note_title", ""), "it's \"quoted\"\n{\"version\":0}");
    EXPECT_EQ(reopened.GetInt("Render", 5), 5);
    EXPECT_FALSE(reopened.HasKey("Level"));
}

TEST(StoreTest, JsonTextStoreKeepsAsideATextItCannotRead) {
    for (const std::string damaged :
         {"not json at all", R"({"version":1,"entries":{"Coins":{"type":"int","value":"x"}}})",
          R"({"version":1,"entries":{"Coins":{"type":"int","value":4294967296}}})", R"({"version":9,"entries":{}})",
          "[]"}) {
        SCOPED_TRACE(damaged);
        Runtime runtime; // clears the log capture
        SlotState slot;
        slot.text = damaged;
        JsonTextStore store = slot.Open();
        EXPECT_EQ(store.GetInt("Coins", 100), 100);
        EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "could not be read"));
        EXPECT_EQ(slot.aside, std::vector<std::string>{damaged});
        store.SetInt("Coins", 250); // the replacement store works
        EXPECT_EQ(slot.Open().GetInt("Coins", 100), 250);
    }
}

TEST(StoreTest, JsonTextStoreRefusedWriteKeepsTheValueAndSaysSoOnce) {
    Runtime runtime;
    SlotState slot;
    JsonTextStore store = slot.Open();
    store.SetInt("Coins", 10);
    slot.refuse = true;
    store.SetInt("Coins", 20);
    store.SetInt("Level", 2);
    EXPECT_EQ(store.GetInt("Coins", 0), 20); // still played with until the page closes
    int errors = 0;
    for (const LogLine& line : Log::Captured())
        errors += line.level == LogLevel::Error && line.text.find("could not be saved") != std::string::npos;
    EXPECT_EQ(errors, 1);
    slot.refuse = false;
    store.SetInt("Level", 3); // the next write that lands holds everything
    JsonTextStore reopened = slot.Open();
    EXPECT_EQ(reopened.GetInt("Coins", 0), 20);
    EXPECT_EQ(reopened.GetInt("Level", 0), 3);
}

} // namespace
} // namespace platform
