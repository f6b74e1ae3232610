#pragma once
// Reads the level file "LevelJson/data" into GameConstants, at most once per process.

#include <string>

class SaveDataProgress {
public:
    static void LoadData();
    static void SaveData();
    static void ResetData();

    static const std::string& dataPath();
    static inline bool isFirstTime = true;
};
