#include "platform/SqliteStore.h"

#include "platform/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

namespace platform {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

std::string LastError(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "cannot open the database";
}

} // namespace

SqliteStore::SqliteStore(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code error;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
    if (!Open() || !LoadAll()) MoveAsideAndRecreate(LastError(db_));
}

SqliteStore::~SqliteStore() {
    Close();
}

bool SqliteStore::Open() {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    return sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)", -1,
                              &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM entries WHERE key = ?1", -1, &remove_, nullptr) == SQLITE_OK;
}

bool SqliteStore::LoadAll() {
    sqlite3_stmt* check = nullptr;
    bool healthy = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                   sqlite3_step(check) == SQLITE_ROW &&
                   std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!healthy) return false;

    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM entries", -1, &select, nullptr) != SQLITE_OK)
        return false;
    cache_.Clear();
    int step;
    while ((step = sqlite3_step(select)) == SQLITE_ROW) {
        Entry entry;
        entry.key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        switch (sqlite3_column_int(select, 1)) {
        case 0:
            entry.type = StoredType::Int;
            entry.intValue = static_cast<std::int32_t>(sqlite3_column_int64(select, 2));
            break;
        case 1:
            entry.type = StoredType::Float;
            entry.floatValue = static_cast<float>(sqlite3_column_double(select, 2));
            break;
        default: {
            entry.type = StoredType::Text;
            const unsigned char* text = sqlite3_column_text(select, 2);
            entry.textValue = text ? reinterpret_cast<const char*>(text) : "";
        }
        }
        cache_.Put(std::move(entry));
    }
    sqlite3_finalize(select);
    return step == SQLITE_DONE;
}

void SqliteStore::Close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteStore::MoveAsideAndRecreate(const std::string& reason) {
    Close();
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = file_;
    aside += ".damaged-" + std::to_string(stamp);
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file_;
        side += suffix;
        std::filesystem::remove(side, error);
    }
    Log::Error("The save file {} is damaged ({}); it was moved to {} and an empty store replaces it", file_.string(),
               reason, aside.string());
    cache_.Clear();
    if (!Open()) {
        Log::Error("Cannot create the save file {} ({}); progress is kept in memory only", file_.string(),
                   LastError(db_));
        Close();
    }
}

void SqliteStore::Write(const Entry& entry) {
    cache_.Put(entry);
    if (!upsert_) return;
    sqlite3_bind_text(upsert_, 1, entry.key.data(), static_cast<int>(entry.key.size()), SQLITE_TRANSIENT);
    switch (entry.type) {
    case StoredType::Int:
        sqlite3_bind_int(upsert_, 2, 0);
        sqlite3_bind_int64(upsert_, 3, entry.intValue);
        break;
    case StoredType::Float:
        sqlite3_bind_int(upsert_, 2, 1);
        sqlite3_bind_double(upsert_, 3, entry.floatValue);
        break;
    case StoredType::Text:
        sqlite3_bind_int(upsert_, 2, 2);
        sqlite3_bind_text(upsert_, 3, entry.textValue.data(), static_cast<int>(entry.textValue.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    if (sqlite3_step(upsert_) != SQLITE_DONE) Log::Error("Cannot save {}: {}", entry.key, LastError(db_));
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

std::int32_t SqliteStore::GetInt(std::string_view key, std::int32_t fallback) const {
    return cache_.GetInt(key, fallback);
}
float SqliteStore::GetFloat(std::string_view key, float fallback) const {
    return cache_.GetFloat(key, fallback);
}
std::string SqliteStore::GetString(std::string_view key, std::string_view fallback) const {
    return cache_.GetString(key, fallback);
}
bool SqliteStore::HasKey(std::string_view key) const {
    return cache_.HasKey(key);
}
void SqliteStore::ForEach(const std::function<void(const Entry&)>& visit) const {
    cache_.ForEach(visit);
}

void SqliteStore::SetInt(std::string_view key, std::int32_t value) {
    Write({std::string(key), StoredType::Int, value, 0.0f, {}});
}
void SqliteStore::SetFloat(std::string_view key, float value) {
    Write({std::string(key), StoredType::Float, 0, value, {}});
}
void SqliteStore::SetString(std::string_view key, std::string_view value) {
    Write({std::string(key), StoredType::Text, 0, 0.0f, std::string(value)});
}

void SqliteStore::DeleteKey(std::string_view key) {
    cache_.DeleteKey(key);
    if (!remove_) return;
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(remove_) != SQLITE_DONE) Log::Error("Cannot delete {}: {}", key, LastError(db_));
    sqlite3_reset(remove_);
}

} // namespace platform
