/*
 * Holds the stores for saved progress to one set of rules, then tries the two lasting ones, an
 * SQLite file and a JSON text, against what can go wrong with them. Values must survive reopening,
 * damaged data must be set aside and replaced by a working store, and a place that refuses writes
 * must still leave values usable for the run. Errors reach the player's log, so many tests check
 * captured lines too and create a Runtime first to empty the capture. Two tests fork a child
 * process, one to drop its rights and one to be killed while writing.
 */
#include "platform/JsonTextStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Runtime.h"
#include "platform/SqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <random>
#include <set>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A folder path of its own for the running test, taken from the seed and the test's name. It is
// removed beforehand too, as an aborted run may have left it behind, and it is not created: tests
// that place files in it themselves do that first. Declare it before any store inside it, so that
// the store closes before the folder goes.
struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    ("frimblo-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::remove_all(path); }
    ~TempDir() { fs::remove_all(path); }
};

// Expects an empty store. It leaves Render, Hands and Coins set and Level deleted, which the JSON
// reopening test relies on.
void ExpectStoreSemantics(KeyValueStore& store) {
    EXPECT_EQ(store.GetInt("Level", 1), 1);
    EXPECT_EQ(store.GetString("Shapes", "012345"), "012345");
    // Reading with a default must not store that default.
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
        // Quotes, a semicolon and a comment mark would break or change an SQL statement if the
        // text were pasted into it instead of passed as data.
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
        // Far longer than SQLite's 100-byte header, so the file is refused for its content and not
        // for being short.
        out << "this is not a database, just some bytes that replaced it " << std::string(4096, 'x');
    }
    SqliteStore store(file);
    EXPECT_EQ(store.GetInt("Coins", 100), 100);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "is damaged"));

    bool movedAside = false;
    // The end of the new name varies, so the fixed beginning is what gets compared.
    for (const auto& entry : fs::directory_iterator(dir.path))
        movedAside |= entry.path().filename().string().starts_with("store.db.damaged-");
    EXPECT_TRUE(movedAside);

    store.SetInt("Coins", 250); // the replacement store works
    // The first store is still open here, so the value must have reached the file with SetInt
    // itself and not on closing.
    SqliteStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Coins", 100), 250);
}

// A slot in memory that can refuse writes, as a full or disabled browser storage does.
struct FakeSlot : TextSlot {
    // These point into the SlotState, which stands for the storage and outlives the store that
    // owns this slot.
    std::optional<std::string>* text;
    std::vector<std::string>* aside;
    bool* refuse;
    FakeSlot(std::optional<std::string>& t, std::vector<std::string>& a, bool& r) : text(&t), aside(&a), refuse(&r) {}
    std::optional<std::string> Read() override { return *text; }
    bool Write(const std::string& written) override {
        // A refused write leaves the earlier text as it was.
        if (*refuse) return false;
        *text = written;
        return true;
    }
    void KeepAside(const std::string& damaged) override { aside->push_back(damaged); }
};

// Plays the part of the disk: each Open builds a new store over the same text, which is how a
// restart is imitated. It must stay in place while a store is open, because the slots keep
// pointers to its fields.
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
        // Printed with six decimals this would become 0.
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

// The page's text must be JSON: bytes that are no UTF-8 are kept as replacement characters, and the write and
// every other value still land.
TEST(StoreTest, JsonTextStoreSavesATextThatIsNoUtf8) {
    SlotState slot;
    {
        JsonTextStore store = slot.Open();
        store.SetInt("Coins", 3069);
        // C3 opens a two-byte character that is never completed, and FF cannot occur in UTF-8 at
        // all. Each becomes one replacement character, EF BF BD, so two of them are read back.
        EXPECT_NO_THROW(store.SetString("Note_title", std::string("caf\xC3") + "\xFF!"));
        EXPECT_NO_THROW(store.SetInt("Bad\xFFKey", 1));
    }
    JsonTextStore reopened = slot.Open();
    EXPECT_EQ(reopened.GetInt("Coins", 100), 3069);
    EXPECT_EQ(reopened.GetString("Note_title", ""), "caf\xEF\xBF\xBD\xEF\xBF\xBD!");
    // The reopened store accepted the saved text, so the replacement happened on writing and left
    // nothing to set aside.
    EXPECT_TRUE(slot.aside.empty());
}

TEST(StoreTest, JsonTextStoreKeepsAsideATextItCannotRead) {
    // 100000 nested arrays could exhaust the stack of code that handles each level by recursion,
    // so the store has to give up at a fixed depth.
    const std::string deep =
        R"({"version":1,"entries":{"Coins":)" + std::string(100000, '[') + std::string(100000, ']') + "}}";
    // Besides broken syntax, the list has valid JSON with wrong contents: a text where an int
    // belongs, 4294967296, which is 2^32 and does not fit 32 bits, a version other than 1, and an
    // array at the root.
    for (const std::string& damaged :
         std::vector<std::string>{"not json at all", R"({"version":1,"entries":{"Coins":{"type":"int","value":"x"}}})",
                                  R"({"version":1,"entries":{"Coins":{"type":"int","value":4294967296}}})",
                                  R"({"version":9,"entries":{}})", "[]", deep}) {
        // Shortened because the nested text is over 200000 characters long.
        SCOPED_TRACE(damaged.substr(0, 80));
        Runtime runtime; // clears the log capture
        SlotState slot;
        slot.text = damaged;
        JsonTextStore store = slot.Open();
        EXPECT_EQ(store.GetInt("Coins", 100), 100);
        EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "could not be read"));
        if (damaged == deep) EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "nested deeper than 64"));
        // The text must be kept exactly as found, and once.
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
    // Each matching line adds 1. Two writes were refused above, and the second must not repeat the
    // message.
    for (const LogLine& line : Log::Captured())
        errors += line.level == LogLevel::Error && line.text.find("could not be saved") != std::string::npos;
    EXPECT_EQ(errors, 1);
    slot.refuse = false;
    // The whole set of values is written as one text, so saving Level also brings in the Coins
    // value of 20 that was refused before.
    store.SetInt("Level", 3); // the next write that lands holds everything
    JsonTextStore reopened = slot.Open();
    EXPECT_EQ(reopened.GetInt("Coins", 0), 20);
    EXPECT_EQ(reopened.GetInt("Level", 0), 3);
}

// Raw SQL on a store file, to build the damaged files a player's phone can leave behind.
void Sql(const fs::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    // On failure this returns from the helper alone; the calling test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::vector<fs::path> SetAside(const fs::path& folder) {
    std::vector<fs::path> found;
    // A damaged database may be moved together with its "-wal" companion; leaving that out makes
    // the count one per database.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("store.db.damaged-") &&
            !entry.path().filename().string().ends_with("-wal"))
            found.push_back(entry.path());
    return found;
}

void WriteProgress(const fs::path& file, int paddingRows) {
    // Closed when the function returns, so the caller can then alter a file that no connection
    // holds.
    SqliteStore store(file);
    store.SetInt("Level", 6);
    store.SetInt("Coins", 3069);
    for (int i = 0; i < paddingRows; ++i)
        store.SetString("Padding" + std::to_string(i), std::string(200, 'p'));
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

TEST(StoreTest, DamagedFilesAreFoundWhenOpenedAndKeepEveryReadableRow) {
    // Apart from the cut file, these stay well-formed for SQLite, so opening alone reports nothing
    // and the rows have to be looked at. SQLite lets a TEXT primary key be NULL unless NOT NULL is
    // declared, hence the rebuilt table. 4294967299 is 2^32 + 3 and would pass for 3 if it were
    // cut to 32 bits.
    const Damage damages[] = {
        {"cut by one byte", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) - 1); }},
        {"a row with a NULL key",
         [](const fs::path& file) {
             // An older schema without NOT NULL, as a foreign writer might leave it.
             Sql(file, "ALTER TABLE entries RENAME TO old; CREATE TABLE entries (key TEXT PRIMARY KEY, type INTEGER "
                       "NOT NULL, value); INSERT INTO entries SELECT * FROM old; DROP TABLE old; "
                       "INSERT INTO entries VALUES (NULL, 0, 5);");
         }},
        {"a row of an unknown type", [](const fs::path& file) { Sql(file, "INSERT INTO entries VALUES ('X', 7, 1)"); }},
        {"an integer too wide",
         [](const fs::path& file) { Sql(file, "INSERT INTO entries VALUES ('Y', 0, 4294967299)"); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        Runtime runtime; // clears the log capture
        TempDir dir;
        const fs::path file = dir.path / "store.db";
        // 40 texts of 200 characters are 8000 bytes, so the data is more than one 4096-byte page
        // can hold and the lost byte leaves other pages whole.
        WriteProgress(file, 40);
        damage.apply(file);

        {
            SqliteStore store(file);
            EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "is damaged"));
            // "not an error" is SQLite's text for a successful result; in the log it would mean
            // that the message did not tell the real cause.
            EXPECT_FALSE(Log::HasCaptured(LogLevel::Error, "not an error"));
            EXPECT_EQ(store.GetInt("Level", 1), 6);
            EXPECT_EQ(store.GetInt("Coins", 100), 3069);
            EXPECT_TRUE(store.CanSave());
            store.SetInt("Coins", 3100); // this play is kept in the new file
        }
        EXPECT_EQ(SetAside(dir.path).size(), 1u);
        // Without this the line from the first opening would still be there and fail the check on
        // the reopened file.
        Log::ClearCaptured();
        SqliteStore reopened(file);
        EXPECT_FALSE(Log::HasCaptured(LogLevel::Error, "damaged"));
        EXPECT_EQ(reopened.GetInt("Level", 1), 6);
        EXPECT_EQ(reopened.GetInt("Coins", 100), 3100);
    }
}

TEST(StoreTest, TwoDamagedFilesWithinASecondAreBothKept) {
    Runtime runtime;
    TempDir dir;
    fs::create_directories(dir.path);
    const fs::path file = dir.path / "store.db";
    for (int i = 0; i < 2; ++i) {
        // In the second round this overwrites the replacement made by the first. Both rounds can
        // fall into the same second, so a name built from the second alone would lose one of the
        // files.
        std::ofstream(file, std::ios::binary) << "not a database " << i << std::string(4096, 'x');
        SqliteStore store(file);
    }
    EXPECT_EQ(SetAside(dir.path).size(), 2u);
}

TEST(StoreTest, TextsWithAnEmbeddedNulSurviveARestart) {
    TempDir dir;
    // The length is needed, 6 + 1 + 5 = 12: built from the literal alone, the string would end at
    // the NUL.
    const std::string text("before\0after", 12);
    // The temporary store closes at the end of the statement, so the next line reads from the
    // file.
    SqliteStore(dir.path / "store.db").SetString("Note", text);
    EXPECT_EQ(SqliteStore(dir.path / "store.db").GetString("Note", ""), text);
}

TEST(StoreTest, ADataFolderThatIsAFileKeepsValuesForTheRunAndSaysSo) {
    Runtime runtime;
    TempDir dir;
    fs::create_directories(dir.path);
    // A file in the folder's place stops even root, which a permission would not.
    std::ofstream(dir.path / "data") << "a file where the folder should be";
    SqliteStore store(dir.path / "data" / "store.db");
    EXPECT_FALSE(store.CanSave());
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "Progress cannot be saved"));
    // Nothing is damaged here, so nothing may be reported as moved.
    EXPECT_FALSE(Log::HasCaptured(LogLevel::Error, "moved"));
    store.SetInt("Coins", 7);
    EXPECT_EQ(store.GetInt("Coins", 100), 7);
}

// Permissions do not bind root, so the read-only case runs in a child that gives up root first.
TEST(StoreTest, AReadOnlyFolderLoadsTheSavedProgressAndMovesNothing) {
    TempDir dir;
    const fs::path file = dir.path / "store.db";
    WriteProgress(file, 0);
    // Reading and entering stay allowed, so the file can be opened, but nothing can be created or
    // renamed in the folder. Others need these rights because the child may run as another user.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.path, readOnly);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            // The group goes first: once the user is no longer root, changing the group would be
            // refused.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
            Runtime runtime;
            SqliteStore store(file);
            const bool loaded = store.GetInt("Level", 1) == 6 && store.GetInt("Coins", 100) == 3069;
            const bool said = Log::HasCaptured(LogLevel::Error, "Progress cannot be saved") &&
                              Log::HasCaptured(LogLevel::Error, "was loaded") &&
                              !Log::HasCaptured(LogLevel::Error, "moved");
            // _exit skips destructors, so the child does not run the TempDir clean-up or go on as
            // a second copy of the test program.
            _exit(loaded && said && !store.CanSave() ? 0 : 1);
        } catch (...) {
            _exit(4);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Has to come before the TempDir destructor, which cannot delete from a folder it may not
    // write to.
    fs::permissions(dir.path, fs::perms::owner_all);
    // The exit code means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not loaded or not said; 3: could not give up root; 4: an exception";
    EXPECT_TRUE(SetAside(dir.path).empty());
}

// A child writes keys as the game does and is killed at a random moment: every write that returned must be
// there afterwards, and the file must open clean.
TEST(StoreTest, KillsDuringWritesLoseNothingThatReturnedAndNeverDamageTheFile) {
    TempDir dir;
    const fs::path file = dir.path / "store.db";
    // A fixed seed repeats the same delays in each run, though not the exact point the child has
    // reached.
    std::mt19937 random(12345);
    int checked = 0;
    for (int kill = 0; kill < 30; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            Log::SetConsoleEnabled(false);
            SqliteStore store(file);
            for (std::int32_t i = 0;; ++i) {
                // A key for each round, so a value left by an earlier child cannot pass for this
                // one's.
                store.SetInt("Coins" + std::to_string(kill), i);
                store.SetString("Hands", std::to_string(i));
                // Sent after both writes have returned, so each number that arrives vouches for a
                // saved value.
                if (write(pipeEnds[1], &i, sizeof i) != sizeof i) _exit(2);
            }
        }
        // While the parent held this end open, the reading loop below would never see the end of
        // the pipe and would hang.
        close(pipeEnds[1]);
        // Between 2 and 40 ms, so a kill may also fall before the first write; last then stays -1
        // and the comparison below still holds.
        usleep(std::uniform_int_distribution<useconds_t>(2000, 40000)(random));
        ::kill(child, SIGKILL);
        std::int32_t last = -1, value = 0;
        while (read(pipeEnds[0], &value, sizeof value) == sizeof value)
            last = value;
        close(pipeEnds[0]);
        waitpid(child, nullptr, 0);

        Runtime runtime;
        SqliteStore store(file);
        EXPECT_FALSE(Log::HasCaptured(LogLevel::Error, "damaged")) << "after kill " << kill;
        // The file may be ahead of the pipe, as the child can die after saving a number and before
        // sending it, so equality would be too strict.
        EXPECT_GE(store.GetInt("Coins" + std::to_string(kill), -1), last) << "after kill " << kill;
        // Counting starts at 0: a last number of 9 means 10 confirmed rounds, and -1 adds nothing.
        checked += last + 1;
    }
    // Guards against passing with nothing tested, if each child had been killed before it
    // confirmed a write.
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace platform
