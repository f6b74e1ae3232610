#include "run/LevelGenerator.h"

#include "data/GameConstants.h"
#include "data/SaveDataProgress.h"
#include "data/StoredKeys.h"
#include "platform/Checked.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Random.h"
#include "platform/StaticReset.h"
#include "run/GameManager.h"
#include "run/Tags.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

using namespace platform;

namespace {

const StaticReset resetLevelGenerator([] { LevelGenerator::ResetForNewProcess(); });

constexpr Vec3 kHalfTurn{0.0f, 180.0f, 0.0f};
constexpr Vec3 kNoTurn{0.0f, 0.0f, 0.0f};

// Markers in the order the scene search returns them, which is the order the level records are written against.
std::vector<ObjectRef> Tagged(std::string_view tag) {
    std::vector<ObjectRef> found;
    for (GameObject* object : GameObject::FindGameObjectsWithTag(tag))
        found.emplace_back(object);
    return found;
}

Vec3 MarkerAt(const std::vector<ObjectRef>& markers, int index, const char* what) {
    return At(markers, index, what)->transform().Position();
}

GameObject& ChildOf(const std::vector<ObjectRef>& holders, int holder, int child, const char* what) {
    return At(holders, holder, what)->transform().GetChild(child).gameObject();
}

const Template& TemplateAt(const std::vector<TemplateRef>& templates, int index, const char* what) {
    return Require(At(templates, index, what).get(), what);
}

// Loose donuts that a failed build left behind: every "Coin" that was not in the scene before it.
void RemoveNewDonuts(const std::vector<ObjectRef>& before) {
    for (GameObject* donut : GameObject::FindGameObjectsWithTag(Tag::Coin)) {
        if (std::find(before.begin(), before.end(), ObjectRef(donut)) != before.end()) continue;
        donut->SetTag(Tag::Untagged);
        Destroy(*donut);
    }
}

} // namespace

void LevelGenerator::ResetForNewProcess() {
    inst.Reset();
    firstTrack.reset();
    trackOffset.reset();
}

void LevelGenerator::Awake() {
    if (!inst) inst = *this;
    // The level file is the builder's input: read before any track is asked for.
    SaveDataProgress::LoadData();
}

void LevelGenerator::GenerateLevel(int levelIndex) {
    const std::vector<Levels>& records = GameConstants::Instance().level;
    const int count = static_cast<int>(records.size());
    // Past the last record a random earlier one; the last itself is never the random pick.
    if (levelIndex > count) levelIndex = Random::Range(1, count);
    level1 = At(records, static_cast<long long>(levelIndex) - 1, "level record");
    laidOutRecord = levelIndex;
    ResetLevel();
    machineIndex.clear();
    machinePosition.clear();
    obstaclePosition.clear();
    bodyPosition.clear();
    gates.clear();

    LayFloor();
    machinePosition = Tagged(Tag::Spawn);
    machineIndex.assign(Machine.size(), 0);
    PlaceMachines();
    obstaclePosition = Tagged(Tag::ObstaclePoints);
    PlaceObstacles();
    bodyPosition = Tagged(Tag::BodyPoints);
    PlaceLooseDonuts();
    PlaceGates();
}

// Each entry but the last picks the segment of its own floor slot; the last picks the ending, which goes into the
// slot of the entry before it.
void LevelGenerator::LayFloor() {
    const std::vector<std::int32_t>& floor = level1._floor;
    const int slots = static_cast<int>(floor.size()) - 1;
    int last = 0;
    for (int i = 0; i < slots; ++i) {
        ChildOf(Floor, i, floor[static_cast<std::size_t>(i)], "floor holder").SetActive(true);
        last = i;
    }
    ChildOf(Floor, last, At(floor, last + 1, "floor entry"), "floor holder").SetActive(true);
}

// A machine on the right of the track is turned round to face it.
void LevelGenerator::PlaceMachines() {
    for (std::size_t j = 0; j < level1._machine.size(); ++j) {
        const int kind = level1._machine[j];
        const Vec3 at = MarkerAt(machinePosition, At(level1._machinePoints, static_cast<long long>(j), "machine point"),
                                 "\"Spawn\" marker");
        GameObject& piece = ChildOf(Machine, kind, At(machineIndex, kind, "machine kind"), "machine holder");
        piece.transform().SetEulerAngles(at.x > 0.0f ? kHalfTurn : kNoTurn);
        piece.transform().SetPosition(at);
        piece.SetActive(true);
        machineIndex[static_cast<std::size_t>(kind)] += 1;
    }
}

// Obstacles stand on the "Spawn" markers too; the "ObstaclePoints" markers are only collected. Each marker is
// looked up before its copy is made, so a bad point leaves no copy at the parent's origin.
void LevelGenerator::PlaceObstacles() {
    Transform& parent = Obstacle->transform();
    for (std::size_t j = 0; j < level1._obstacle.size(); ++j) {
        const Vec3 at =
            MarkerAt(machinePosition, At(level1._obstaclePoints, static_cast<long long>(j), "obstacle point"),
                     "\"Spawn\" marker");
        GameObject& copy = Instantiate(TemplateAt(ObstacleTemplate, level1._obstacle[j], "obstacle template"), &parent);
        copy.transform().SetPosition(at);
    }
}

// Loose donuts take the shape the player has selected, and the tag by which the chain picks them up.
void LevelGenerator::PlaceLooseDonuts() {
    const int shape = Keys::Shape.Get();
    for (const std::int32_t point : level1._bodyPos) {
        const Vec3 at = MarkerAt(bodyPosition, point, "\"BodyPoints\" marker");
        GameObject& donut = Instantiate(TemplateAt(BodyTemplate, shape, "body template"));
        donut.transform().SetPosition(at);
        donut.SetTag(Tag::Coin);
    }
}

void LevelGenerator::PlaceGates() {
    for (std::size_t j = 0; j < level1._gate.size(); ++j) {
        const Vec3 at = MarkerAt(machinePosition, At(level1._gatePoints, static_cast<long long>(j), "gate point"),
                                 "\"Spawn\" marker");
        GameObject& copy = Instantiate(TemplateAt(Gate, level1._gate[j], "gate template"));
        copy.transform().SetPosition(at);
        gates.emplace_back(copy);
    }
}

void LevelGenerator::ResetLevel() {
    for (const std::vector<ObjectRef>* holders : {&Floor, &Machine})
        for (const ObjectRef& holder : *holders) {
            Transform& pieces = holder->transform();
            for (int i = 0; i < pieces.ChildCount(); ++i)
                pieces.GetChild(i).gameObject().SetActive(false);
        }
    Transform& obstacles = Obstacle->transform();
    for (int i = 0; i < obstacles.ChildCount(); ++i)
        Destroy(obstacles.GetChild(i).gameObject());
    for (const ObjectRef& gate : gates)
        if (GameObject* copy = gate.Get()) Destroy(*copy);
}

void LevelGenerator::PlayFrom(int record) {
    SaveDataProgress::LoadData();
    if (GameConstants::Instance().level.empty())
        throw std::runtime_error("the level file \"LevelJson/data\" has no level records to lay a track out from");
    firstTrack = record;
}

void LevelGenerator::PlayGenerated() {
    GameManager* manager = GameManager::inst.Get();
    if (trackOffset || !manager || manager->isBonusLevel || GameConstants::IsPlayerMoving) return;
    if (GameConstants::Instance().level.empty()) return;
    trackOffset = 0;
    manager->LoadScene();
}

GameObject* LevelGenerator::TrackInstead(int levelNumber, bool bonusLevel) {
    LevelGenerator* generator = inst.Get();
    if (!generator) return nullptr;
    if (firstTrack) {
        trackOffset = *firstTrack - levelNumber;
        firstTrack.reset();
    }
    generator->ShowButton(bonusLevel);
    if (!trackOffset) return nullptr;
    if (bonusLevel) {
        generator->ResetLevel();
        return nullptr;
    }
    return generator->BuildForPlay(levelNumber + *trackOffset);
}

void LevelGenerator::ShowButton(bool bonusLevel) {
    SetActive(ui_generatedButton, !trackOffset && !bonusLevel && !GameConstants::Instance().level.empty());
}

// A record that cannot be laid out is reported and cleared away, and the level's prebuilt track is played.
GameObject* LevelGenerator::BuildForPlay(int record) {
    SaveDataProgress::LoadData();
    if (GameConstants::Instance().level.empty()) {
        Log::Error("Generated track: the level file has no records, the prebuilt level is played");
        return nullptr;
    }
    const std::vector<ObjectRef> donutsBefore = Tagged(Tag::Coin);
    try {
        GenerateLevel(record);
    } catch (const std::exception& e) {
        Log::Error("Generated track: record {} could not be laid out ({}), the prebuilt level is played", record,
                   e.what());
        ResetLevel();
        RemoveNewDonuts(donutsBefore);
        return nullptr;
    }
    Log::Info("Generated track: record {} laid out", laidOutRecord);
    return &gameObject();
}

// The track builder, and the level menu's button into generated tracks.
void LevelGenerator::RegisterOperations() {
    using LG = LevelGenerator;
    Operations::For<LG>("LevelGenerator")
        .Add("ResetLevel", &LG::ResetLevel)
        .Add("PlayGenerated", &LG::PlayGenerated)
        .Add("GenerateLevel", &LG::GenerateLevel, {"levelIndex"});
}
