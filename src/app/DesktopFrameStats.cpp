/*
 * Collects a sample per frame and works out the figures only when asked, from all samples so far.
 * Times are kept in seconds and become milliseconds in Summarize, which serves both simulation and
 * rendering.
 */
#include "app/DesktopFrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

void DesktopFrameStats::Add(double simulationSeconds, double renderSeconds) {
    simulation_.push_back(simulationSeconds);
    rendering_.push_back(renderSeconds);
}

// Works on its own copy because nth_element reorders the values; the stored samples keep their
// order. Without samples all figures stay 0.
FrameTimeSummary DesktopFrameStats::Summarize(std::vector<double> seconds) {
    FrameTimeSummary summary;
    if (seconds.empty()) return summary;
    summary.frames = static_cast<int>(seconds.size());
    summary.meanMs =
        1000.0 * std::accumulate(seconds.begin(), seconds.end(), 0.0) / static_cast<double>(seconds.size());
    // Nearest rank: the smallest time at least 95 % of the frames do not exceed.
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(seconds.size())));
    // The rank counts from 1 and the index from 0: 30 frames give rank 29 and index 28, while 10
    // frames give rank 10, the slowest frame.
    const auto at = seconds.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(rank, 1) - 1);
    std::nth_element(seconds.begin(), at, seconds.end());
    summary.p95Ms = 1000.0 * *at;
    // After nth_element nothing before `at` is larger than the value there, so the maximum is
    // found from `at` on.
    summary.maxMs = 1000.0 * *std::max_element(at, seconds.end());
    return summary;
}

std::string DesktopFrameStats::Describe() const {
    const auto line = [](const char* what, const FrameTimeSummary& s) {
        return fmt::format("{}: mean {:.2f} ms, p95 {:.2f} ms, max {:.2f} ms over {} frames\n", what, s.meanMs, s.p95Ms,
                           s.maxMs, s.frames);
    };
    std::string text = line("simulation", Simulation()) + line("rendering", Rendering());
    if (!triangles_.empty()) {
        const double total = std::accumulate(triangles_.begin(), triangles_.end(), 0.0);
        text += fmt::format("triangles: mean {:.0f}, most {} a frame\n", total / static_cast<double>(triangles_.size()),
                            *std::max_element(triangles_.begin(), triangles_.end()));
    }
    // Added only when scales were recorded, which also keeps the division and back() off an empty
    // list.
    if (!scales_.empty()) {
        const double total = std::accumulate(scales_.begin(), scales_.end(), 0.0);
        text += fmt::format("render scale: mean {:.2f}, least {:.2f}, last {:.2f}\n",
                            total / static_cast<double>(scales_.size()),
                            *std::min_element(scales_.begin(), scales_.end()), scales_.back());
    }
    return text;
}
