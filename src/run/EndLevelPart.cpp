/*
 * Prepares the finish area whenever it is enabled, pairing targets with stands by index and
 * clearing what a target still holds.
 */
#include "run/EndLevelPart.h"

#include "platform/Checked.h"
#include "platform/World.h"
#include "run/Tags.h"

using namespace platform;

void EndLevelPart::OnEnable() {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        GameObject& target = *targets[i];
        GameObject& stand = *At(finish, static_cast<long long>(i), "finish stand");
        target.SetTag(Tag::Target);
        if (target.transform().Parent() != &stand.transform()) {
            target.transform().SetParent(&stand.transform(), false);
            target.transform().SetSiblingIndex(1);
        }
        target.transform().SetLocalPosition(targetPos);
        // Counting down keeps the remaining child indices valid while children are destroyed.
        for (int child = target.transform().ChildCount() - 1; child >= 0; --child)
            Destroy(target.transform().GetChild(child).gameObject());
    }
    for (const ObjectRef& standRef : finish) {
        GameObject& stand = *standRef;
        stand.SetTag(Tag::Finish);
        // The customer is looked up as the third child after the loop above has placed a target at
        // index 1, so the two loops must keep their order.
        Transform& customer = stand.transform().GetChild(2);
        customer.SetLocalPosition(characterPos);
        customer.SetLocalEulerAngles(characterRot);
    }
    if (endline) endline->SetTag(Tag::EndLine);
}
