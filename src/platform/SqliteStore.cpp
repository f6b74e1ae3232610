/*
 * Stores typed key-value entries in an SQLite table and serves them from a cache filled during
 * construction. Construction takes one of three paths: the file opens for writing and loads, or it
 * cannot be written and is read without write access, or it is damaged and moved aside. A rebuild
 * copies from the cache, not from the old file, so it saves what LoadRows had read by then.
 * Afterwards upsert_ shows whether saving works: while it is null, Persist does nothing and
 * changes stay in the cache.
 */
#include "platform/SqliteStore.h"

#include "platform/Log.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The value column has no declared type, so SQLite keeps values as they were bound. LoadRows needs
// the implicit rowid to step past damaged rows.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
// A damaged page ends a pass over the rows; the next pass starts past it. Bounded, so no file can hang a launch.
constexpr int kMaxReadPasses = 16;
// These codes are written to the type column, so changing one makes entries already saved read as
// another type.
constexpr int kIntType = 0, kFloatType = 1, kTextType = 2;

std::string LastError(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "cannot open the database";
}

// The mask reduces an extended result code to its primary one: 267 & 0xff is 11, SQLITE_CORRUPT. A
// null connection counts as a failure to open, not as damage.
bool IsDamageCode(sqlite3* db) {
    const int code = db ? (sqlite3_errcode(db) & 0xff) : SQLITE_CANTOPEN;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// SQLite writes its header numbers high byte first: the bytes 0x10 0x00 give 0x10 << 8 | 0x00 =
// 4096. At most four bytes fit the result.
std::uint32_t BigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

std::uintmax_t SizeOrZero(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

fs::path WithSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

// SQLite trusts its header for the page count, so a file cut short opens and plays; it is found here instead.
std::optional<std::string> FileShapeProblem(const fs::path& file) {
    const std::uintmax_t size = SizeOrZero(file);
    if (size == 0) return std::nullopt; // a new store
    std::array<unsigned char, 100> header{};
    std::ifstream in(file, std::ios::binary);
    if (size < header.size() || !in.read(reinterpret_cast<char*>(header.data()), header.size()))
        return "the file is shorter than its header";
    // The field has two bytes, so SQLite writes the largest page size, 65536, as 1.
    std::uint32_t pageSize = BigEndian(&header[16], 2);
    if (pageSize == 1) pageSize = 65536;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, but 1000 & 999 is
    // 992.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return "its page size is invalid";
    if (size % pageSize != 0) return "the file does not end on a page boundary";
    // The page count counts as current when the change counter at byte 24 equals the copy at byte
    // 92. Otherwise it may be stale and is not compared.
    const bool pageCountValid = BigEndian(&header[24], 4) == BigEndian(&header[92], 4);
    // Ten pages of 4096 bytes need 40960 bytes, so a file of 36864 is too short although it ends
    // on a page boundary.
    const std::uintmax_t pages = BigEndian(&header[28], 4);
    // While a journal holds pages not yet copied back, the main file may lawfully be shorter.
    if (pageCountValid && SizeOrZero(WithSuffix(file, "-wal")) == 0 && size < pages * pageSize)
        return "the file is shorter than its header says";
    return std::nullopt;
}

// Returns nothing for a sound database, which answers with the single row ok. The argument 1 stops
// the check at its first problem.
std::optional<std::string> IntegrityProblem(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    std::optional<std::string> problem;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr) != SQLITE_OK) return LastError(db);
    if (sqlite3_step(check) != SQLITE_ROW) {
        problem = LastError(db);
    } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!text || std::string_view(text) != "ok") problem = text ? text : "the integrity check gave no answer";
    }
    sqlite3_finalize(check);
    return problem;
}

// Texts are read by their length, so an embedded NUL survives a restart.
std::string ColumnText(sqlite3_stmt* row, int column) {
    // The text must be fetched before its length: fetching may convert the value, and the byte
    // count is that of the converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

// Columns 0 to 3 are rowid, key, type and value. A row whose value does not fit its type code
// gives nothing, and LoadRows counts it as unreadable.
std::optional<KeyValueStore::Entry> ReadEntry(sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 1) != SQLITE_TEXT || sqlite3_column_type(row, 2) != SQLITE_INTEGER)
        return std::nullopt;
    KeyValueStore::Entry entry;
    entry.key = ColumnText(row, 1);
    // Taken before the value is read, because a conversion by a column call leaves the reported
    // type undefined.
    const int valueType = sqlite3_column_type(row, 3);
    switch (sqlite3_column_int(row, 2)) {
    case kIntType: {
        const sqlite3_int64 value = sqlite3_column_int64(row, 3);
        if (valueType != SQLITE_INTEGER || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        entry.type = StoredType::Int;
        entry.intValue = static_cast<std::int32_t>(value);
        return entry;
    }
    case kFloatType:
        if (valueType != SQLITE_FLOAT && valueType != SQLITE_INTEGER) return std::nullopt;
        entry.type = StoredType::Float;
        entry.floatValue = static_cast<float>(sqlite3_column_double(row, 3));
        return entry;
    case kTextType:
        // Blobs and nulls pass as well; ColumnText turns a null into an empty string.
        if (valueType == SQLITE_INTEGER || valueType == SQLITE_FLOAT) return std::nullopt;
        entry.type = StoredType::Text;
        entry.textValue = ColumnText(row, 3);
        return entry;
    default:
        return std::nullopt;
    }
}

// Gives the reason why writing would fail, or nothing. The folder must be writable too, because
// SQLite creates the journal there.
std::optional<std::string> WhyNotWritable(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::is_directory(folder, error)) return "the data folder " + folder.string() + " is not a folder";
    if (::access(folder.c_str(), W_OK) != 0) return "the data folder " + folder.string() + " is read-only";
    if (fs::exists(file, error) && ::access(file.c_str(), W_OK) != 0) return "the file is read-only";
    return std::nullopt;
}

// Never overwrites an earlier damaged file, even two within one second.
fs::path UniqueAsideName(const fs::path& file) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &utc);
    for (int n = 0;; ++n) {
        fs::path aside = file;
        aside += ".damaged-" + std::string(stamp.data()) + (n ? "-" + std::to_string(n) : "");
        std::error_code error;
        if (!fs::exists(aside, error) && !fs::exists(WithSuffix(aside, "-wal"), error)) return aside;
    }
}

std::string UriFor(const fs::path& file, const char* query) {
    std::string uri = "file:";
    for (const char c : fs::absolute(file).string()) {
        // These characters have a meaning of their own in a URI, so 50%.db is written as 50%25.db.
        if (c == '%' || c == '?' || c == '#') {
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            uri += c;
        }
    }
    return uri + query;
}

} // namespace

SqliteStore::SqliteStore(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code error;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), error);
    if (auto why = WhyNotWritable(file_)) {
        OpenWithoutWriting(*why);
        return;
    }
    // PrepareWrites needs the table that Open creates, so it runs second. On failure both branches
    // close whatever was half opened.
    if (!Open(Access::ReadWrite) || !PrepareWrites()) {
        if (IsDamageCode(db_)) {
            SetAsideAndRebuild(LastError(db_));
        } else {
            OpenWithoutWriting(LastError(db_));
        }
        return;
    }
    if (auto damage = LoadAll()) SetAsideAndRebuild(*damage);
}

SqliteStore::~SqliteStore() {
    Close();
}

bool SqliteStore::Open(Access access) {
    int result = SQLITE_ERROR;
    switch (access) {
    case Access::ReadWrite:
        result = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        break;
    case Access::ReadOnly:
        result =
            sqlite3_open_v2(UriFor(file_, "?mode=ro").c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        break;
    case Access::Immutable: // a read-only folder cannot hold the journal's index file a plain read needs
        result = sqlite3_open_v2(UriFor(file_, "?immutable=1").c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
        break;
    }
    // SQLite usually hands out a connection even when opening fails. It stays in db_ for LastError
    // to read, and the caller must Close it.
    if (result != SQLITE_OK) return false;
    sqlite3_busy_timeout(db_, 2000);
    if (access != Access::ReadWrite) return true;
    // WAL with full syncs: each write is durable once it returns, even through a power cut, at one fsync a write.
    return sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteStore::PrepareWrites() {
    return sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)", -1,
                              &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM entries WHERE key = ?1", -1, &remove_, nullptr) == SQLITE_OK;
}

// LoadRows goes first, so that the cache holds what can be read even when a later check leads to a
// rebuild.
std::optional<std::string> SqliteStore::LoadAll() {
    std::string readError;
    const std::size_t unreadable = LoadRows(readError);
    if (!readError.empty()) return readError;
    if (auto problem = FileShapeProblem(file_)) return problem;
    if (auto problem = IntegrityProblem(db_)) return problem;
    if (unreadable) return fmt::format("{} unreadable entr{}", unreadable, unreadable == 1 ? "y" : "ies");
    return std::nullopt;
}

// Returns the number of rows ReadEntry refused; error receives the first SQLite failure. Suppose
// reading fails after rowid 4: after becomes 5, and the next pass asks for rowids above 5. If 6
// fails as well, the pass after that starts above 6, until the passes run out.
std::size_t SqliteStore::LoadRows(std::string& error) {
    cache_.Clear();
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT rowid, key, type, value FROM entries WHERE rowid > ?1 ORDER BY rowid", -1,
                           &select, nullptr) != SQLITE_OK) {
        error = LastError(db_);
        return 0;
    }
    std::size_t unreadable = 0;
    sqlite3_int64 after = INT64_MIN;
    for (int pass = 0; pass < kMaxReadPasses; ++pass) {
        sqlite3_bind_int64(select, 1, after);
        int step;
        while ((step = sqlite3_step(select)) == SQLITE_ROW) {
            after = sqlite3_column_int64(select, 0);
            if (auto entry = ReadEntry(select)) {
                cache_.Put(std::move(*entry));
            } else {
                ++unreadable;
            }
        }
        if (step == SQLITE_DONE) break;
        if (error.empty()) error = LastError(db_);
        // A running statement refuses new bindings, so it is reset before the next pass.
        sqlite3_reset(select);
        if (after == INT64_MAX) break;
        ++after; // past the row that could not be read
    }
    sqlite3_finalize(select);
    return unreadable;
}

void SqliteStore::Close() {
    // Statements go first, because sqlite3_close refuses while one is open. Finalizing null does
    // nothing, so Close may be called twice.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteStore::OpenWithoutWriting(const std::string& why) {
    Close();
    bool loaded = false;
    std::error_code error;
    if (fs::exists(file_, error)) {
        for (Access access : {Access::ReadOnly, Access::Immutable}) {
            std::string readError;
            // The row count is dropped here: unreadable rows are tolerated, a read error is not.
            loaded = Open(access) && (LoadRows(readError), readError.empty());
            Close();
            if (loaded) break;
        }
    }
    Log::Error("Progress cannot be saved to {}: {}. {}", file_.string(), why,
               loaded ? "The saved progress was loaded; changes last until the game closes."
                      : "Changes last until the game closes.");
}

void SqliteStore::SetAsideAndRebuild(const std::string& reason) {
    Close();
    const fs::path aside = UniqueAsideName(file_);
    std::error_code error;
    fs::rename(file_, aside, error);
    if (error) {
        Log::Error("The save file {} is damaged ({}) and cannot be moved aside ({}); changes last until the game "
                   "closes.",
                   file_.string(), reason, error.message());
        return;
    }
    std::error_code ignored;
    // The journal may hold pages not yet in the main file, so it moves along. Either file may be
    // absent, so errors are ignored.
    fs::rename(WithSuffix(file_, "-wal"), WithSuffix(aside, "-wal"), ignored);
    fs::remove(WithSuffix(file_, "-shm"), ignored);

    if (!Open(Access::ReadWrite) || !PrepareWrites()) {
        Log::Error("The save file {} is damaged ({}); it was moved to {}, and a new one cannot be created ({}): "
                   "changes last until the game closes.",
                   file_.string(), reason, aside.string(), LastError(db_));
        Close();
        return;
    }
    std::size_t copied = 0;
    // One transaction around the copy costs a single sync instead of one for each entry.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    cache_.ForEach([&](const Entry& entry) {
        Persist(entry);
        ++copied;
    });
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    Log::Error("The save file {} is damaged ({}); it was moved to {} and the {} entries that could be read were "
               "copied into a new one",
               file_.string(), reason, aside.string(), copied);
}

void SqliteStore::Persist(const Entry& entry) {
    if (!upsert_) return;
    sqlite3_bind_text(upsert_, 1, entry.key.data(), static_cast<int>(entry.key.size()), SQLITE_TRANSIENT);
    switch (entry.type) {
    case StoredType::Int:
        sqlite3_bind_int(upsert_, 2, kIntType);
        sqlite3_bind_int64(upsert_, 3, entry.intValue);
        break;
    case StoredType::Float:
        sqlite3_bind_int(upsert_, 2, kFloatType);
        // A float widens to double exactly, so the cast in ReadEntry gives the same value back.
        sqlite3_bind_double(upsert_, 3, entry.floatValue);
        break;
    case StoredType::Text:
        sqlite3_bind_int(upsert_, 2, kTextType);
        sqlite3_bind_text(upsert_, 3, entry.textValue.data(), static_cast<int>(entry.textValue.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    if (sqlite3_step(upsert_) != SQLITE_DONE) Log::Error("Cannot save {}: {}", entry.key, LastError(db_));
    // The statement must be reset before its next use, after a failed step too; clearing the
    // bindings then frees the copied key and text.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

// The cache changes first, so reads agree even when the file cannot be changed. Deleting a key
// without a row is no error.
void SqliteStore::DeleteKey(std::string_view key) {
    cache_.DeleteKey(key);
    if (!remove_) return;
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(remove_) != SQLITE_DONE) Log::Error("Cannot delete {}: {}", key, LastError(db_));
    sqlite3_reset(remove_);
}

} // namespace platform
