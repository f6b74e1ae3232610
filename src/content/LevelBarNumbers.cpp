/*
 * Copies the manager's current level into the two circles' texts, rewriting them only when the
 * level differs from the last one shown.
 */
#include "content/LevelBarNumbers.h"

#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"

#include <limits>
#include <string>

using namespace platform;

namespace {

void Show(const ObjectRef& circle, int level) {
    if (circle)
        if (Text* text = circle->GetComponentInChildren<Text>()) text->text = std::to_string(level);
}

} // namespace

void LevelBarNumbers::Update() {
    const GameManager* manager = GameManager::inst.Get();
    if (!manager || manager->m_currentLevel == shown_) return;
    shown_ = manager->m_currentLevel;
    Show(current, shown_);
    // At the largest int the level is repeated, since adding one would overflow.
    Show(next, shown_ < std::numeric_limits<int>::max() ? shown_ + 1 : shown_);
}
