/*
 * Evaluates actions against the held controls and tells receivers what changed. Update takes one
 * mask from HeldControls and passes it, with the binding mask, to each action's Step, which
 * compares the new value with the last one, moves the phase and calls Fire. A receiver may disable
 * the action or destroy the whole asset. Fire then returns false, and Step and Update must return
 * at once without touching a member.
 */
#include "platform/input/InputActionAsset.h"

#include "platform/Guard.h"
#include "platform/Runtime.h"
#include "platform/input/ControlPath.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform {

namespace {

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Walks a list separated by semicolons: for "Touch;Keyboard" the first pass compares "Touch" and
// the second "Keyboard". An empty list matches no group, so a part without groups is left out
// while a mask is set.
bool InGroup(std::string_view groups, std::string_view group) {
    while (!groups.empty()) {
        const auto end = groups.find(';');
        if (SameText(groups.substr(0, end), group)) return true;
        if (end == std::string_view::npos) break;
        groups.remove_prefix(end + 1);
    }
    return false;
}

} // namespace

// ---- InputActionEvent

int InputActionEvent::Add(Callback callback) {
    // Ids count up rather than follow positions, so removing one receiver leaves the ids of the
    // others valid.
    callbacks_.emplace_back(nextId_, std::move(callback));
    return nextId_++;
}

bool InputActionEvent::Remove(int id) {
    return std::erase_if(callbacks_, [id](const auto& entry) { return entry.first == id; }) > 0;
}

// ---- InputAction

InputAction::InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
                         std::string expectedControlType)
    : map_(map), name_(std::move(name)), id_(std::move(id)), type_(type),
      expectedControlType_(std::move(expectedControlType)) {}

void InputAction::Enable() {
    // Enabling twice must not reset an action in progress: with its value back at 0, a control
    // still held would fire started again.
    if (Enabled()) return;
    phase_ = InputActionPhase::Waiting;
    value_ = 0.0f;
    pressedThisFrame_ = releasedThisFrame_ = false;
}

void InputAction::Disable() {
    if (!Enabled()) return;
    // Worked out before the phase is overwritten below. Pass-through actions are told of no
    // cancel, here as in Step.
    const bool inProgress = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    const bool tellCancel = inProgress && type_ != InputActionType::PassThrough;
    phase_ = InputActionPhase::Disabled;
    value_ = 0.0f;
    pressedThisFrame_ = releasedThisFrame_ = false;
    // Comes last, so receivers see the action already disabled with value 0, and nothing here is
    // touched if one of them destroys it.
    if (tellCancel) Fire(cancelled, InputActionPhase::Cancelled);
}

bool InputAction::Actuated(float value) const {
    // A button has to pass the Pressed test; other types count at any value but 0, negative ones
    // included.
    return type_ == InputActionType::Button ? Pressed(value) : value != 0.0f;
}

float InputAction::Evaluate(std::uint32_t heldControls, const std::optional<std::string>& mask) const {
    float best = 0.0f;
    for (const Source& source : sources_) {
        bool positive = false;
        bool negative = false;
        for (const Part& part : source.parts) {
            // A part counts when at least one of its controls is held and, if there is a mask, one
            // of its groups matches it.
            if ((heldControls & part.controls) == 0 || (mask && !InGroup(part.groups, *mask))) continue;
            positive = positive || part.side >= 0;
            negative = negative || part.side < 0;
        }
        // On an axis, opposite sides held together cancel out: 1 - 1 = 0, as if neither were held.
        // Other sources ignore the negative side.
        const float value =
            source.axis ? (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f) : (positive ? 1.0f : 0.0f);
        // Strictly greater, so the earlier source wins a tie: 1 followed by -1 stays 1.
        if (std::fabs(value) > std::fabs(best)) best = value;
    }
    return best;
}

bool InputAction::Step(std::uint32_t heldControls, const std::optional<std::string>& mask) {
    if (!Enabled()) return true;
    const float previous = value_;
    value_ = Evaluate(heldControls, mask);
    // Both edges are set before the unchanged-value return below; otherwise an edge from the last
    // frame would stay on while the control is held.
    pressedThisFrame_ = Pressed(value_) && !Pressed(previous);
    releasedThisFrame_ = !Pressed(value_) && Pressed(previous);
    if (value_ == previous) return true;
    // Pass-through reports each change as performed, a return to 0 included, and has no started or
    // cancelled.
    if (type_ == InputActionType::PassThrough) {
        phase_ = InputActionPhase::Performed;
        return Fire(performed, InputActionPhase::Performed);
    }
    const bool was = Actuated(previous);
    const bool now = Actuated(value_);
    if (!was && now) {
        phase_ = InputActionPhase::Started;
        if (!Fire(started, InputActionPhase::Started)) return false;
        if (!Enabled()) return true; // a receiver disabled the action
        phase_ = InputActionPhase::Performed;
        return Fire(performed, InputActionPhase::Performed);
    }
    if (was && !now) {
        phase_ = InputActionPhase::Cancelled;
        if (!Fire(cancelled, InputActionPhase::Cancelled)) return false;
        // A receiver may have disabled the action meanwhile, and that phase must not be
        // overwritten with Waiting.
        if (phase_ == InputActionPhase::Cancelled) phase_ = InputActionPhase::Waiting;
        return true;
    }
    // Changed but still actuated, like an axis going straight from -1 to 1: a value action
    // performs again without a new start, while a button stays silent.
    if (now && type_ == InputActionType::Value) return Fire(performed, InputActionPhase::Performed);
    return true;
}

bool InputAction::Fire(InputActionEvent& event, InputActionPhase phase) {
    if (event.callbacks_.empty()) return true;
    // Copies: a receiver may remove itself, or destroy the whole asset.
    const auto receivers = event.callbacks_;
    // Shares ownership of the flag, which must stay readable after the asset's destructor has set
    // it to false.
    const std::shared_ptr<bool> alive = map_.Asset().alive_;
    const InputActionContext context{*this, phase, value_, Runtime::Exists() ? Time::NowPrecise() : 0.0};
    // Since the list is a copy, a receiver added or removed during this loop makes a difference
    // only from the next Fire.
    for (const auto& receiver : receivers) {
        RunGuarded("Exception in an input action callback", [&] { receiver.second(context); });
        // Tested after each call, as the action itself may be gone by now; the remaining receivers
        // are then skipped.
        if (!*alive) return false;
    }
    return true;
}

// ---- InputActionMap

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : asset_(asset), name_(std::move(name)), id_(std::move(id)) {}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    // Names match in any case but ids only exactly. An empty id is skipped, so it cannot match an
    // empty search text.
    for (const auto& action : actions_)
        if (SameText(action->Name(), nameOrId) || (!action->Id().empty() && action->Id() == nameOrId))
            return action.get();
    if (throwIfNotFound)
        throw std::out_of_range("no action \"" + std::string(nameOrId) + "\" in the map \"" + name_ + "\"");
    return nullptr;
}

void InputActionMap::Enable() {
    for (const auto& action : actions_)
        action->Enable();
}

void InputActionMap::Disable() {
    const std::shared_ptr<bool> alive = asset_.alive_;
    for (std::size_t i = 0; i < actions_.size() && *alive; ++i)
        actions_[i]->Disable();
}

bool InputActionMap::Enabled() const {
    // One enabled action is enough, and a map without actions counts as disabled.
    return std::any_of(actions_.begin(), actions_.end(), [](const auto& action) { return action->Enabled(); });
}

// ---- InputActionAsset

InputActionAsset::~InputActionAsset() {
    *alive_ = false;
    // Empties this asset's entry in the input, so an update loop running there skips it.
    if (input_) input_->Detach(*this);
}

std::vector<InputBinding> InputActionAsset::Bindings() const {
    std::vector<InputBinding> all;
    for (const auto& map : maps_)
        all.insert(all.end(), map->Bindings().begin(), map->Bindings().end());
    return all;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
    for (const auto& map : maps_)
        if (SameText(map->Name(), nameOrId) || (!map->Id().empty() && map->Id() == nameOrId)) return map.get();
    if (throwIfNotFound)
        throw std::out_of_range("no action map \"" + std::string(nameOrId) + "\" in the asset \"" + name_ + "\"");
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrPath, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    // With a slash only the named map is searched; a bare name takes the first match in map order,
    // so an equal name in a later map needs its path.
    if (const auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(nameOrPath.substr(0, slash)))
            found = map->FindAction(nameOrPath.substr(slash + 1));
    } else {
        for (std::size_t i = 0; i < maps_.size() && !found; ++i)
            found = maps_[i]->FindAction(nameOrPath);
    }
    if (!found && throwIfNotFound)
        throw std::out_of_range("no action \"" + std::string(nameOrPath) + "\" in the asset \"" + name_ + "\"");
    return found;
}

bool InputActionAsset::Contains(const InputAction& action) const {
    // Compares addresses, so an action of the same name in another asset does not count.
    return &action.ActionMap().Asset() == this;
}

int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < schemes_.size(); ++i)
        if (SameText(schemes_[i].name, name)) return static_cast<int>(i);
    return -1;
}

void InputActionAsset::Enable() {
    for (const auto& map : maps_)
        map->Enable();
}

void InputActionAsset::Disable() {
    const std::shared_ptr<bool> alive = alive_;
    for (std::size_t i = 0; i < maps_.size() && *alive; ++i)
        maps_[i]->Disable();
}

bool InputActionAsset::Enabled() const {
    return std::any_of(maps_.begin(), maps_.end(), [](const auto& map) { return map->Enabled(); });
}

void InputActionAsset::Update(const Input& input) {
    // Read once, so each action in this pass is judged by the same set of held controls.
    const std::uint32_t held = HeldControls(input);
    for (const auto& map : maps_)
        for (const auto& action : map->actions_)
            if (!action->Step(held, bindingMask_)) return; // destroyed by a receiver
}

} // namespace platform
