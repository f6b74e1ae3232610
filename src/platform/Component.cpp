/*
 * Carries a component's requests to where they are handled: the object that owns it, the current
 * World, or the scheduler of the current Runtime. Sequences and delayed calls are filed with the
 * component's handle, and the stop, cancel and query calls pass the same handle to find them
 * again. The owner, the World or the Runtime must therefore be in place before the matching call
 * is made.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/World.h"

#include <typeinfo>

namespace platform {

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    World::current->SetEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
    // A component waiting to be destroyed counts as inactive even while its own flag and its
    // object are still on.
    return enabled_ && owner_->ActiveInHierarchy() && !destroyPending_;
}

void Component::StartSequence(std::string name, Sequence sequence) {
    Runtime::Current().scheduler().Start(handle_, handle_, std::move(name), std::move(sequence));
}

void Component::StartSequenceOn(Component& owner, std::string name, Sequence sequence) {
    // The first handle is the sequence's owner, the second the component whose code it runs;
    // StartSequence passes its own handle for both.
    Runtime::Current().scheduler().Start(owner.handle_, handle_, std::move(name), std::move(sequence));
}

void Component::StopSequence(std::string_view name) {
    Runtime::Current().scheduler().Stop(handle_, name);
}
void Component::StopAllSequences() {
    Runtime::Current().scheduler().StopAll(handle_);
}
bool Component::IsSequenceRunning(std::string_view name) const {
    return Runtime::Current().scheduler().IsRunning(handle_, name);
}

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
    Runtime::Current().scheduler().Invoke(handle_, std::move(name), delaySeconds, std::move(call));
}
void Component::CancelInvoke(std::string_view name) {
    Runtime::Current().scheduler().CancelInvoke(handle_, name);
}
void Component::CancelInvoke() {
    Runtime::Current().scheduler().CancelInvokes(handle_);
}
bool Component::IsInvoking(std::string_view name) const {
    return Runtime::Current().scheduler().IsInvoking(handle_, name);
}

std::string Component::Describe() const {
    std::string type = typeid(*this).name();
    // Itanium names look like "N8platform9ComponentE" or "7Spinner": keep the last identifier.
    std::string readable;
    // In "N8platform9ComponentE" the N is skipped, 8 yields "platform", 9 yields "Component" in
    // its place, and the E is skipped. Jumping over each identifier keeps digits inside it from
    // being read as a length.
    for (std::size_t i = 0; i < type.size();) {
        if (std::isdigit(static_cast<unsigned char>(type[i]))) {
            std::size_t length = 0;
            while (i < type.size() && std::isdigit(static_cast<unsigned char>(type[i])))
                length = length * 10 + (type[i++] - '0');
            readable = type.substr(i, length);
            i += length;
        } else {
            ++i;
        }
    }
    // A type name without digits leaves `readable` empty, so it is shown whole.
    return (readable.empty() ? type : readable) + " on \"" + owner_->Name() + "\"";
}

} // namespace platform
