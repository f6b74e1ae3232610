#pragma once
// Lays a level's track out from one record of the level file: switches on the chosen floor segments, turns and
// places the machines, and copies obstacles, loose donuts and gates onto the scene's marker points.
//
// The game plays its tracks through the generated-track mode: off until the level menu's "Generated" button or
// `--generated-level N` switches it on for the rest of the process. From then on every regular level lays out
// record (level number + a fixed offset) and plays it in place of the prebuilt level; bonus levels stay prebuilt.

#include "data/Levels.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Template.h"

#include <optional>
#include <vector>

class LevelGenerator : public platform::Component {
public:
    // Adds its operations to the by-name registry (buttons, clip events, scenarios).
    static void RegisterOperations();

    static inline platform::Ref<LevelGenerator> inst;

    std::vector<platform::ObjectRef> Floor;
    std::vector<platform::ObjectRef> Machine;
    platform::ObjectRef Obstacle;
    std::vector<platform::TemplateRef> ObstacleTemplate;
    std::vector<platform::TemplateRef> Gate;
    std::vector<platform::TemplateRef> BodyTemplate;
    std::vector<platform::ObjectRef> machinePosition;
    std::vector<platform::ObjectRef> obstaclePosition;
    std::vector<platform::ObjectRef> bodyPosition;
    std::vector<int> machineIndex;
    Levels level1;
    std::vector<platform::ObjectRef> gates;

    // Clears the previous build and lays out the record of `levelIndex` (1-based); past the last record a random
    // earlier one. A bad index in the record ends the build there, keeping what was placed before.
    void GenerateLevel(int levelIndex);
    // Switches off the floor segments and machines and destroys the obstacles and gates of the last build. Loose
    // donuts are not tracked and stay.
    void ResetLevel();

    // The level menu's button into the mode; shown only while the mode is off on a regular level and the level
    // file has records.
    platform::ObjectRef ui_generatedButton;
    // The "Generated" button: plays this level number's record now, and the following records after it.
    void PlayGenerated();
    // `--generated-level N`: the first level played lays out record `record`. Loads the level file; throws
    // std::runtime_error when it has no records.
    static void PlayFrom(int record);
    // Called at every level load, before the chosen level is switched on: the generated track to play in its
    // place, or null for the prebuilt level (the mode is off, a bonus level, or the record could not be laid out).
    static platform::GameObject* TrackInstead(int levelNumber, bool bonusLevel);

    // Mode off and no instance, as at process start.
    static void ResetForNewProcess();

    void Awake() override;

private:
    static inline std::optional<int> firstTrack;  // asked for before the first level load
    static inline std::optional<int> trackOffset; // record = level number + offset, once the mode is on
    int laidOutRecord = 0;                        // the record the last build chose, for the log

    void LayFloor();
    void PlaceMachines();
    void PlaceObstacles();
    void PlaceLooseDonuts();
    void PlaceGates();
    platform::GameObject* BuildForPlay(int record);
    void ShowButton(bool bonusLevel);
};
