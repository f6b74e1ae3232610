#pragma once
// The key-value store in an SQLite file. Reads come from a cache loaded at open; every write is its own
// transaction, so a crash loses at most the write under way. The file is checked when it is opened: a damaged
// one is set aside under a name of its own and every row that could still be read is copied into a new file.
// A folder that cannot be written still loads what it holds; the values then live in memory for this run.

#include "platform/CachedStore.h"

#include <filesystem>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStore final : public CachedStore {
public:
    explicit SqliteStore(std::filesystem::path file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void DeleteKey(std::string_view key) override;

    const std::filesystem::path& File() const { return file_; }
    // False when writes cannot reach the file (a read-only folder, a data folder that is a file, a file that
    // could not be recreated): values then last for this run only.
    bool CanSave() const { return upsert_ != nullptr; }

private:
    enum class Access { ReadWrite, ReadOnly, Immutable };

    bool Open(Access access);
    bool PrepareWrites();
    std::optional<std::string> LoadAll(); // what is wrong with the file, if anything
    std::size_t LoadRows(std::string& error);
    void Close();
    void OpenWithoutWriting(const std::string& why);
    void SetAsideAndRebuild(const std::string& reason);
    void Persist(const Entry& entry) override;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
};

} // namespace platform
