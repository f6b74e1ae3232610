#pragma once
// The donut piece templates, indexed by shape number (SnakeController::shapeTemplates):
//
//   0 "Dounut_Star"   1 "Dounut_Heart"   2 "Dounut_Octa"   3 "Dough"          (selectable)
//   4 "Dounut_Square" 5 "Dounut" (the default shape)                           (selectable)
//   6 "Dounut_Glazed" (what a dough piece becomes)   7 "Dounut_Unicorn" (the unicorn's donut)
//
// Every piece has the same children, so a gate finds the same decoration on any shape:
//   0 Frame (the raw glaze that frying hides; active)   1 Plate   2 Cream
//   3 Juice (active holder; 0 BottomJuice, 1 TopJuice with their renderers; the splash effect)
//   4 Cream2  5 Cream3  6 Bunties  7 Nuts  8 Strawberry  9 Sprinkles  10 Cherry  11 Kiwi  12 Pine
// Only Frame and Juice start active, so a fresh decorated donut is worth 1 + 2 = 3; a dough piece is worth 1.

#include "content/SceneMaterials.h"
#include "platform/Template.h"

#include <vector>

inline constexpr int kDefaultShape = 5;
inline constexpr int kUnicornShape = 7;
inline constexpr int kShapeCount = 8;

std::vector<platform::TemplateRef> MakeShapeTemplates(const SceneMaterials& materials);
