/*
 * Plans which file each screenshot goes to and when it is due: no file means no shots, no times
 * one shot without a time, and several distinct times one file each, earliest first.
 */
#include "app/DesktopScreenshots.h"

#include <fmt/format.h>

#include <algorithm>

std::vector<PlannedShot> PlanScreenshots(const std::filesystem::path& file, std::vector<double> times) {
    std::vector<PlannedShot> shots;
    if (file.empty()) return shots;
    if (times.empty()) return {PlannedShot{std::nullopt, file}};
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    if (times.size() == 1) return {PlannedShot{times.front(), file}};
    const std::string extension = file.has_extension() ? file.extension().string() : ".png";
    for (double seconds : times) {
        std::filesystem::path named = file;
        // With "shot.png" and the times 1.5 and 3 the files are "shot-1.5.png" and "shot-3.png".
        named.replace_filename(fmt::format("{}-{:g}{}", file.stem().string(), seconds, extension));
        shots.push_back({seconds, named});
    }
    return shots;
}
