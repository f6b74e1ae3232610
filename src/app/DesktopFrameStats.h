#pragma once
// Frame times of a windowed run, split into simulation (the Runtime's frame without drawing) and rendering
// (drawing, screenshots and the buffer swap, until the GL has finished the frame).

#include <string>
#include <vector>

struct FrameTimeSummary {
    int frames = 0;
    double meanMs = 0.0;
    double p95Ms = 0.0; // 95 in 100 frames took at most this long
    double maxMs = 0.0;
};

class DesktopFrameStats {
public:
    void Add(double simulationSeconds, double renderSeconds);
    void AddTriangles(int triangles) { triangles_.push_back(triangles); }
    void AddRenderScale(double scale) { scales_.push_back(scale); }

    FrameTimeSummary Simulation() const { return Summarize(simulation_); }
    FrameTimeSummary Rendering() const { return Summarize(rendering_); }
    // Two lines: "simulation: mean 1.23 ms, p95 2.34 ms, max 3.45 ms over N frames" and the same for rendering;
    // with triangles counted, a third: "triangles: mean N, most M a frame"; with render scales, a fourth:
    // "render scale: mean 0.81, least 0.70, last 0.80".
    std::string Describe() const;

    static FrameTimeSummary Summarize(std::vector<double> seconds);

private:
    std::vector<double> simulation_, rendering_;
    std::vector<int> triangles_;
    std::vector<double> scales_;
};
