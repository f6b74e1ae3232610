/*
 * Checks the frame time summary, which takes seconds and reports milliseconds, and the text built
 * from it, where simulation and rendering are summarized as separate series.
 */
#include "app/DesktopFrameStats.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopFrameStats, MeanAndNearestRankPercentile) {
    struct Case {
        std::vector<double> seconds;
        double mean, p95, max;
    };
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i)
        hundred.push_back(i / 1000.0);
    // Nearest rank takes the sample at place ceil(0.95 n) in sorted order: the 95th of 100, the
    // 2nd of 2, the 3rd of 3, so the unsorted row gives 9 ms. No samples give zeros.
    const Case cases[] = {
        {{}, 0.0, 0.0, 0.0},
        {{0.004}, 4.0, 4.0, 4.0},
        {{0.001, 0.003}, 2.0, 3.0, 3.0},
        {hundred, 50.5, 95.0, 100.0},
        {{0.009, 0.001, 0.002}, 4.0, 9.0, 9.0},
    };
    for (const Case& c : cases) {
        const FrameTimeSummary s = DesktopFrameStats::Summarize(c.seconds);
        EXPECT_EQ(s.frames, static_cast<int>(c.seconds.size()));
        EXPECT_NEAR(s.meanMs, c.mean, 1e-9);
        EXPECT_NEAR(s.p95Ms, c.p95, 1e-9);
        EXPECT_NEAR(s.maxMs, c.max, 1e-9);
    }
}

TEST(DesktopFrameStats, DescribesSimulationAndRenderingApart) {
    DesktopFrameStats stats;
    stats.Add(0.002, 0.010);
    stats.Add(0.004, 0.030);
    EXPECT_EQ(stats.Describe(), "simulation: mean 3.00 ms, p95 4.00 ms, max 4.00 ms over 2 frames\n"
                                "rendering: mean 20.00 ms, p95 30.00 ms, max 30.00 ms over 2 frames\n");
    // 401 triangles over two frames average 200.5, which is printed as 200.
    stats.AddTriangles(100);
    stats.AddTriangles(301);
    EXPECT_NE(stats.Describe().find("triangles: mean 200, most 301 a frame\n"), std::string::npos);
}

} // namespace
