#include "app/GameWatch.h"

#include "data/GameConstants.h"
#include "platform/Ref.h"
#include "platform/StaticReset.h"
#include "platform/World.h"
#include "platform/input/DragTranslate.h"
#include "run/GameManager.h"
#include "run/PlayerMovement.h"
#include "run/SnakeController.h"

#include <string_view>
#include <vector>

using namespace platform;

namespace {

bool ActiveInHierarchy(const ObjectRef& object) {
    const GameObject* target = object.Get();
    return target && target->ActiveInHierarchy();
}

// Siblings may share a name: the first whole match wins.
GameObject* Descend(GameObject& object, const std::vector<std::string_view>& names, std::size_t depth) {
    if (object.Name() != names[depth]) return nullptr;
    if (depth + 1 == names.size()) return &object;
    const Transform& at = object.transform();
    for (int i = 0; i < at.ChildCount(); ++i)
        if (GameObject* found = Descend(at.GetChild(i).gameObject(), names, depth + 1)) return found;
    return nullptr;
}

// The finger last found and the hand it was found on: the pilot asks for it twice a frame, and finding it again
// means walking the hand's many components.
struct KeptFinger {
    Handle hand;
    Ref<DragTranslate> finger;
};
KeptFinger keptFinger;
const StaticReset resetKeptFinger([] { keptFinger = {}; });

} // namespace

namespace GameWatch {

GameManager* Manager() {
    return GameManager::inst.Get();
}

SnakeController* Chain() {
    if (GameManager* manager = Manager())
        if (SnakeController* chain = manager->PlayerController.Get()) return chain;
    return World::current ? World::current->FindObjectOfType<SnakeController>() : nullptr;
}

PlayerMovement* Hand() {
    if (GameManager* manager = Manager())
        if (PlayerMovement* hand = manager->PlayerMovement.Get()) return hand;
    return World::current ? World::current->FindObjectOfType<PlayerMovement>() : nullptr;
}

DragTranslate* Finger() {
    PlayerMovement* hand = Hand();
    if (!hand) return nullptr;
    // Components are only ever added after the others, so the first finger stays the first until it goes.
    if (hand->GetHandle() == keptFinger.hand)
        if (DragTranslate* finger = keptFinger.finger.Get(); finger && !finger->IsDestroyPending()) return finger;
    DragTranslate* finger = hand->GetComponent<DragTranslate>();
    keptFinger = {hand->GetHandle(), finger};
    return finger;
}

bool IsRunning() {
    return GameConstants::IsPlayerMoving;
}

bool FinishCrossed() {
    const SnakeController* chain = Chain();
    return chain && chain->finishlineCrossed;
}

bool IsFailed() {
    const GameManager* manager = Manager();
    return manager && ActiveInHierarchy(manager->ui_levelFail);
}

bool IsWinScreen() {
    const GameManager* manager = Manager();
    return manager && ActiveInHierarchy(manager->ui_winMultiplier);
}

// A level is set up once the manager has activated one: before that the scene's own menu objects show.
bool IsMenu() {
    const GameManager* manager = Manager();
    return manager && manager->activeLevel && !GameConstants::IsPlayerMoving && ActiveInHierarchy(manager->ui_swipe);
}

bool Holds(UntilCondition condition) {
    switch (condition) {
    case UntilCondition::Running:
        return IsRunning();
    case UntilCondition::Won:
        return FinishCrossed();
    case UntilCondition::Failed:
        return IsFailed();
    case UntilCondition::WinScreen:
        return IsWinScreen();
    case UntilCondition::Menu:
        return IsMenu();
    }
    return false;
}

GameObject* FindByPath(const std::string& path) {
    if (!World::current) return nullptr;
    std::vector<std::string_view> names;
    for (std::string_view rest = path;;) {
        const std::size_t slash = rest.find('/');
        names.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    for (Handle handle : World::current->Roots())
        if (GameObject* root = World::current->Resolve(handle))
            if (GameObject* found = Descend(*root, names, 0)) return found;
    return nullptr;
}

} // namespace GameWatch
