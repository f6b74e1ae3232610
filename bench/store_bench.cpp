// What one stored write costs on disk: each is its own durable transaction (WAL, full sync), so this is
// about one fsync of the journal.
#include "platform/SqliteStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const char* name) {
    fs::path folder =
        fs::temp_directory_path() / (std::string("frimblo-bench-") + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    return folder;
}

void BM_StoredIntWrite(benchmark::State& state) {
    const fs::path folder = FreshFolder("int");
    {
        platform::SqliteStore store(folder / "store.db");
        std::int32_t coins = 0;
        for (auto _ : state)
            store.SetInt("Coins", ++coins);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_StoredIntWrite)->Unit(benchmark::kMicrosecond);

void BM_StoredTextWrite(benchmark::State& state) {
    const fs::path folder = FreshFolder("text");
    {
        platform::SqliteStore store(folder / "store.db");
        std::string hands = "000000";
        for (auto _ : state) {
            hands[static_cast<std::size_t>(state.iterations() % 6)] ^= 1;
            store.SetString("Hands", hands);
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_StoredTextWrite)->Unit(benchmark::kMicrosecond);

// Opening runs the integrity check and loads every row: paid once a launch.
void BM_StoreOpenWithThirtyKeys(benchmark::State& state) {
    const fs::path folder = FreshFolder("open");
    {
        platform::SqliteStore store(folder / "store.db");
        for (int i = 0; i < 30; ++i)
            store.SetInt("Key" + std::to_string(i), i);
    }
    for (auto _ : state) {
        platform::SqliteStore store(folder / "store.db");
        benchmark::DoNotOptimize(store.GetInt("Key1", 0));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_StoreOpenWithThirtyKeys)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
