#pragma once
// One record of the level file: the small integer tables the track builder lays a level out from.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <vector>

struct Levels {
    std::int32_t _levelNo = 1;
    std::vector<std::int32_t> _floor{0, 0, 8};
    std::vector<std::int32_t> _machine{0, 1, 2, 3, 3, 4, 5};
    std::vector<std::int32_t> _machinePoints{9, 15, 18, 24, 25, 30, 31};
    std::vector<std::int32_t> _obstacle;
    std::vector<std::int32_t> _obstaclePoints;
    std::vector<std::int32_t> _bodyPos{9, 10, 12, 13, 14, 15, 16, 17, 18, 19};
    std::vector<std::int32_t> _gate;
    std::vector<std::int32_t> _gatePoints;
};

// Fields are filled by name; a record that lacks a key keeps the default above.
void from_json(const nlohmann::json& json, Levels& levels);
