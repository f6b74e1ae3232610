#include "render/RenderScaleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using render::RenderScaleController;

namespace {

// Frames of `ms` at full size; a pixel-bound stretch's frames shrink with the area drawn.
struct Stretch {
    int frames;
    double ms;
    bool pixelBound = false;
};

struct Case {
    std::string name;
    std::vector<Stretch> stretches;
    int percent;          // expected at the end
    bool warmedUp = true; // past the first frames, which are not judged
};

// A controller past its first frames, for the cases about the ones after.
void WarmUp(RenderScaleController& controller) {
    for (int k = 0; k < RenderScaleController::kWarmUp; ++k)
        controller.Add(5.0);
}

} // namespace

TEST(RenderScaleController, StepsByTheFrameTimesItIsGiven) {
    const std::vector<Case> cases = {
        {"a fast GPU never lowers the scale", {{5000, 5.0}}, 100},
        {"frames just within the budget keep it", {{2000, 16.5}}, 100},
        {"the first frames, while the GL builds its shaders, are not judged", {{5, 40.0}, {100, 5.0}}, 100, false},
        {"load hitches are not the GL's speed", {{20, 5.0}, {3, 400.0}, {20, 5.0}}, 100},
        {"one slow frame in thirty is not a trend", {{29, 5.0}, {1, 30.0}, {29, 5.0}, {1, 30.0}}, 100},
        {"a stretch over budget drops a step at once", {{10, 20.0}}, 90},
        {"each further stretch over drops another", {{30, 30.0, true}}, 70},
        {"never below the floor", {{500, 60.0, true}}, RenderScaleController::kFloor},
        {"a drop that makes frames no faster is undone", {{20, 20.0}}, 100},
        {"and not tried again for a while", {{1000, 20.0}}, 100},
        {"a drop that pays is kept", {{20, 20.0, true}}, 90},
        {"within reach of the budget it stays put", {{10, 20.0}, {3000, 12.0}}, 90},
        {"well under for long it climbs back to full", {{30, 30.0}, {3000, 6.0}}, 100},
        {"climbing waits for a long stretch under", {{10, 20.0}, {60, 6.0}}, 90},
    };
    for (const Case& c : cases) {
        RenderScaleController controller;
        if (c.warmedUp) WarmUp(controller);
        for (const Stretch& s : c.stretches)
            for (int k = 0; k < s.frames; ++k)
                controller.Add(s.pixelBound ? s.ms * controller.Scale() * controller.Scale() : s.ms);
        EXPECT_EQ(controller.Percent(), c.percent) << c.name;
        EXPECT_DOUBLE_EQ(controller.Scale(), c.percent / 100.0) << c.name;
    }
}

// A GL whose frame cost follows the pixels drawn: the scale settles at the largest step within the budget and
// stays there instead of climbing into the budget again and again.
TEST(RenderScaleController, SettlesWithoutSwingingOnAGlWhoseCostFollowsThePixels) {
    const std::vector<std::function<double(double)>> gls = {
        [](double s) { return 4.0 + 22.0 * s * s; }, // heavily pixel bound: 26 ms at full size
        [](double s) { return 10.0 + 8.0 * s * s; }, // mostly fixed cost: 18 ms at full size
        [](double s) { return 2.0 + 40.0 * s * s; }, // too slow even at the floor
    };
    for (std::size_t g = 0; g < gls.size(); ++g) {
        RenderScaleController controller;
        int changes = 0;
        int last = controller.Percent();
        for (int frame = 0; frame < 20000; ++frame) {
            controller.Add(gls[g](controller.Scale()));
            if (controller.Percent() != last) ++changes;
            last = controller.Percent();
        }
        EXPECT_LE(changes, 8) << "GL " << g;
        EXPECT_GE(controller.Percent(), RenderScaleController::kFloor) << "GL " << g;
        const double settled = gls[g](controller.Scale());
        if (controller.Percent() > RenderScaleController::kFloor) {
            EXPECT_LE(settled, RenderScaleController::kBudgetMs) << "GL " << g;
        }
    }
}

// A GL whose frame cost is mostly per triangle, where drawing below full size adds a full-screen stretch: lowering
// the scale only makes frames slower, so the controller keeps full size and tries a drop again only rarely.
TEST(RenderScaleController, KeepsFullSizeWhereTheStretchCostsMoreThanThePixelsSave) {
    const auto gl = [](double s) { return 15.0 + 3.0 * s * s + (s < 1.0 ? 3.0 : 0.0); };
    RenderScaleController controller;
    int changes = 0, framesBelowFull = 0;
    int last = controller.Percent();
    for (int frame = 0; frame < 20000; ++frame) {
        controller.Add(gl(controller.Scale()));
        if (controller.Percent() != last) ++changes;
        if (controller.Percent() < RenderScaleController::kFull) ++framesBelowFull;
        last = controller.Percent();
    }
    EXPECT_EQ(controller.Percent(), RenderScaleController::kFull);
    EXPECT_LE(changes, 10);
    EXPECT_LE(framesBelowFull, 100);
}
