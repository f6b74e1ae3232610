#include "data/Levels.h"

#include <nlohmann/json.hpp>

void from_json(const nlohmann::json& json, Levels& levels) {
    const Levels defaults;
    // Each field by its own name, as the level file spells it.
#define FRIMBLO_LEVELS_FIELD(field) levels.field = json.value(#field, defaults.field)
    FRIMBLO_LEVELS_FIELD(_levelNo);
    FRIMBLO_LEVELS_FIELD(_floor);
    FRIMBLO_LEVELS_FIELD(_machine);
    FRIMBLO_LEVELS_FIELD(_machinePoints);
    FRIMBLO_LEVELS_FIELD(_obstacle);
    FRIMBLO_LEVELS_FIELD(_obstaclePoints);
    FRIMBLO_LEVELS_FIELD(_bodyPos);
    FRIMBLO_LEVELS_FIELD(_gate);
    FRIMBLO_LEVELS_FIELD(_gatePoints);
#undef FRIMBLO_LEVELS_FIELD
}
