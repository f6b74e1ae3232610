/*
 * Checks the finger that GameWatch keeps between reads against a direct component look-up on the
 * current hand. One runtime goes through a chain of changes in which fingers are added and
 * destroyed and the hand itself is replaced. After each change the kept answer must match, whether
 * that is a component or null.
 */
#include "app/GameWatch.h"

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/input/DragTranslate.h"
#include "run/PlayerMovement.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace platform;

namespace {

// The finger is kept between reads: after each change to the hand, it is still the one a fresh look-up finds.
TEST(GameWatch, TheKeptFingerIsTheOneAFreshLookUpFinds) {
    Runtime runtime;
    GameObject* hand = &GameObject::Create("Hand");
    hand->AddComponent<PlayerMovement>();
    DragTranslate* first = nullptr;
    const auto fresh = [&] { return GameWatch::Hand()->GetComponent<DragTranslate>(); };
    // The order matters, as each change starts from the state the last one left. Destroy and the
    // Frame after it are separate entries, so the answer is checked both between them and
    // afterwards.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"no finger yet", [] {}},
        {"a finger added", [&] { first = &hand->AddComponent<DragTranslate>(); }},
        {"a second finger added", [&] { hand->AddComponent<DragTranslate>(); }},
        {"the first finger destroyed", [&] { World::current->Destroy(*first); }},
        {"that one gone for good", [&] { runtime.Frame(); }},
        {"another hand",
         [&] {
             World::current->DestroyImmediate(*hand);
             // The lambdas hold the variable by reference, so later changes act on this new
             // object.
             hand = &GameObject::Create("Other Hand");
             hand->AddComponent<PlayerMovement>();
             hand->AddComponent<DragTranslate>();
         }},
        {"its finger destroyed at once",
         [&] { World::current->DestroyImmediate(*hand), hand = &GameObject::Create("Bare Hand"); }},
        {"a bare hand", [&] { hand->AddComponent<PlayerMovement>(); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        // Without a hand, the fresh look-up would call through a null pointer, so this case is
        // checked apart.
        if (!GameWatch::Hand()) {
            EXPECT_EQ(GameWatch::Finger(), nullptr) << what;
            continue;
        }
        EXPECT_EQ(GameWatch::Finger(), fresh()) << what;
        EXPECT_EQ(GameWatch::Finger(), fresh()) << what << ", read again";
    }
}

} // namespace
