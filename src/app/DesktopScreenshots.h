#pragma once
// Which frames become PNG files: one per time asked for, in game seconds, or the last frame drawn when no time
// is given. With several times each file is named FILE-<seconds>.png.

#include <filesystem>
#include <optional>
#include <vector>

struct PlannedShot {
    std::optional<double> seconds; // none: the last frame of the run
    std::filesystem::path file;
    bool taken = false;
};

// Times sorted, duplicates dropped. Empty when `file` is empty.
std::vector<PlannedShot> PlanScreenshots(const std::filesystem::path& file, std::vector<double> times);
