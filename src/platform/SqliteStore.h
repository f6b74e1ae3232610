#pragma once
// The key-value store in an SQLite file. Reads come from a cache loaded at open; every write is its own
// transaction, so a crash loses at most the write under way. A damaged file is reported, moved aside and
// replaced by an empty store.

#include "platform/MemoryStore.h"

#include <filesystem>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStore : public KeyValueStore {
public:
    explicit SqliteStore(std::filesystem::path file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t fallback) const override;
    float GetFloat(std::string_view key, float fallback) const override;
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    bool HasKey(std::string_view key) const override;
    void ForEach(const std::function<void(const Entry&)>& visit) const override;

    const std::filesystem::path& File() const { return file_; }

private:
    bool Open();
    bool LoadAll();
    void Close();
    void MoveAsideAndRecreate(const std::string& reason);
    void Write(const Entry& entry);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    MemoryStore cache_;
};

} // namespace platform
