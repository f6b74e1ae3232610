#pragma once
// Input actions described by a JSON asset: maps of named actions, each bound to control paths such as
// "<Keyboard>/escape", "*/{Back}" (the back usage of any device: Back, Escape, Backspace) or "<Touchscreen>/press",
// or to a "1DAxis" composite with "negative" and "positive" parts. Actions start disabled; enabled ones follow the
// Input system at each frame's input step and notify started, performed and cancelled.
//
//     auto asset = InputActionAsset::FromJson(text);   // throws InputAssetError on a malformed asset
//     asset->Enable();
//     if (asset->FindAction("Control/Back")->IsPressed()) ...

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Input;
class InputAction;
class InputActionAsset;
class InputActionMap;

class InputAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class InputActionType { Button, Value, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Cancelled };

struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string groups; // binding groups (control schemes), separated by ';'
    std::string action;
    bool isComposite = false;
    bool isPartOfComposite = false;
};

struct InputDeviceRequirement {
    std::string devicePath;
    bool isOptional = false;
    bool isOR = false;
};

struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
    std::vector<InputDeviceRequirement> devices;
};

struct InputActionContext {
    InputAction& action;
    InputActionPhase phase;
    float value;
    double time;
    float ReadValue() const { return value; }
};

// One notification of an action; receivers are called guarded, in the order they were added.
class InputActionEvent {
public:
    using Callback = std::function<void(const InputActionContext&)>;
    int Add(Callback callback);
    bool Remove(int id);
    int Count() const { return static_cast<int>(callbacks_.size()); }

private:
    friend class InputAction;
    std::vector<std::pair<int, Callback>> callbacks_;
    int nextId_ = 1;
};

class InputAction {
public:
    const std::string& Name() const { return name_; }
    const std::string& Id() const { return id_; }
    InputActionType Type() const { return type_; }
    const std::string& ExpectedControlType() const { return expectedControlType_; }
    InputActionMap& ActionMap() const { return map_; }

    void Enable();
    void Disable();
    bool Enabled() const { return phase_ != InputActionPhase::Disabled; }
    InputActionPhase Phase() const { return phase_; }

    // The bound controls are actuated at least to the press point (half way).
    bool IsPressed() const { return Pressed(value_); }
    bool WasPressedThisFrame() const { return pressedThisFrame_; }
    bool WasReleasedThisFrame() const { return releasedThisFrame_; }
    // 0 or 1 for a button, negative to positive for a "1DAxis" composite; 0 while disabled.
    float ReadValue() const { return value_; }

    InputActionEvent started;
    InputActionEvent performed;
    InputActionEvent cancelled;

    InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
                std::string expectedControlType);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

private:
    friend class InputActionMap;
    friend class InputActionAsset;
    friend class InputAssetReader;
    // One control set of a binding: side 0 for a plain binding, -1 or +1 for a part of a 1D axis composite.
    struct Part {
        std::uint32_t controls = 0;
        int side = 0;
        std::string groups;
    };
    // One way the action is fed: a plain binding (one part) or a 1D axis composite.
    struct Source {
        std::vector<Part> parts;
        bool axis = false;
    };
    static bool Pressed(float value) { return value >= 0.5f || value <= -0.5f; }
    bool Actuated(float value) const;
    float Evaluate(std::uint32_t heldControls, const std::optional<std::string>& mask) const;
    // Follows the controls for one frame; false when a callback destroyed the asset.
    bool Step(std::uint32_t heldControls, const std::optional<std::string>& mask);
    // Calls every receiver of `event`; false when one of them destroyed the asset.
    bool Fire(InputActionEvent& event, InputActionPhase phase);

    InputActionMap& map_;
    std::string name_;
    std::string id_;
    InputActionType type_;
    std::string expectedControlType_;
    std::vector<Source> sources_;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    float value_ = 0.0f;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
};

class InputActionMap {
public:
    const std::string& Name() const { return name_; }
    const std::string& Id() const { return id_; }
    InputActionAsset& Asset() const { return asset_; }
    const std::vector<std::unique_ptr<InputAction>>& Actions() const { return actions_; }
    const std::vector<InputBinding>& Bindings() const { return bindings_; }

    // By name (case-insensitive) or id; nullptr, or std::out_of_range when `throwIfNotFound`.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    void Enable();
    void Disable();
    // Some action of the map is enabled.
    bool Enabled() const;

    InputActionMap(InputActionAsset& asset, std::string name, std::string id);
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

private:
    friend class InputActionAsset;
    friend class InputAssetReader;
    InputActionAsset& asset_;
    std::string name_;
    std::string id_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputBinding> bindings_;
};

class InputActionAsset {
public:
    // Builds the asset and attaches it to the running Runtime's Input system (if any).
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view jsonText);
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& Name() const { return name_; }
    const std::vector<std::unique_ptr<InputActionMap>>& ActionMaps() const { return maps_; }
    const std::vector<InputControlScheme>& ControlSchemes() const { return schemes_; }
    // Every binding of every map, in map order.
    std::vector<InputBinding> Bindings() const;

    // By name (case-insensitive) or id.
    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // "Map/Action", an action name (the first map that has it) or an action id.
    InputAction* FindAction(std::string_view nameOrPath, bool throwIfNotFound = false) const;
    bool Contains(const InputAction& action) const;
    // Index into ControlSchemes() by name (case-insensitive), or -1.
    int FindControlSchemeIndex(std::string_view name) const;

    void Enable();
    void Disable();
    bool Enabled() const;

    // When set, only bindings in this group (control scheme) take part.
    const std::optional<std::string>& BindingMask() const { return bindingMask_; }
    void SetBindingMask(std::optional<std::string> group) { bindingMask_ = std::move(group); }

private:
    friend class Input;
    friend class InputAction;
    friend class InputActionMap;
    friend class InputAssetReader;
    InputActionAsset() = default;
    void Update(const Input& input);

    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<InputControlScheme> schemes_;
    std::optional<std::string> bindingMask_;
    Input* input_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
