/*
 * Checks how a file name and a list of times become planned screenshots: which files are written,
 * in what order and at which second. Only the plan is examined; nothing is drawn or saved.
 */
#include "app/DesktopScreenshots.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Files(const std::vector<PlannedShot>& shots) {
    std::vector<std::string> files;
    for (const PlannedShot& shot : shots)
        files.push_back(shot.file.string());
    return files;
}

TEST(DesktopScreenshots, OneTimeKeepsTheNameSeveralGetTheirSeconds) {
    struct Case {
        std::string file;
        std::vector<double> times;
        std::vector<std::string> expected;
    };
    // No file name means no shots, whatever the times. For 3, 0.5, 3 the repeated time collapses
    // into one shot and the rest are sorted; a name without an extension gains .png when times are
    // added.
    const Case cases[] = {
        {"", {1.0}, {}},
        {"out/shot.png", {}, {"out/shot.png"}},
        {"out/shot.png", {2.5}, {"out/shot.png"}},
        {"out/shot.png", {3, 0.5, 3}, {"out/shot-0.5.png", "out/shot-3.png"}},
        {"shot", {1, 2}, {"shot-1.png", "shot-2.png"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Files(PlanScreenshots(c.file, c.times)), c.expected) << c.file;
}

TEST(DesktopScreenshots, TimesAreSortedAndTheEndShotHasNone) {
    const std::vector<PlannedShot> timed = PlanScreenshots("a.png", {4, 1});
    ASSERT_EQ(timed.size(), 2u);
    EXPECT_EQ(timed[0].seconds, 1.0);
    EXPECT_EQ(timed[1].seconds, 4.0);
    // Without times there is still one shot, and its empty seconds mark it as the end shot.
    EXPECT_FALSE(PlanScreenshots("a.png", {}).front().seconds.has_value());
}

} // namespace
