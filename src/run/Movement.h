#pragma once
// The game's input actions: the embedded action asset "Movement" with the maps "Control" (the back key) and
// "Move", and the "Mobile" control scheme.

#include "platform/input/InputActionAsset.h"

#include <array>
#include <memory>
#include <string_view>

class Movement {
public:
    // What a receiver registered with SetCallbacks gets for started, performed and cancelled.
    class IActions {
    public:
        virtual ~IActions() = default;
        virtual void OnAction(const platform::InputActionContext& context) = 0;
    };

    struct MapState {
        platform::InputActionMap* map = nullptr; // owned by the asset
        platform::InputAction* action = nullptr;
        IActions* receiver = nullptr;
        std::array<int, 3> callbackIds{};
    };

    // A light view of one map: its "Action" and the map switches.
    class MapView {
    public:
        explicit MapView(MapState& state) : state_(state) {}
        platform::InputAction& Action() const { return *state_.action; }
        void Enable() const { state_.map->Enable(); }
        void Disable() const { state_.map->Disable(); }
        bool enabled() const { return state_.map->Enabled(); }
        void SetCallbacks(IActions* instance) const;

    private:
        MapState& state_;
    };

    // Throws platform::InputAssetError when a map or action the game needs is missing.
    Movement();

    static std::string_view EmbeddedAssetText();

    platform::InputActionAsset& asset() { return *asset_; }
    void Enable() { asset_->Enable(); }
    void Disable() { asset_->Disable(); }
    void Dispose() { asset_.reset(); }
    bool Contains(const platform::InputAction& action) const { return asset_->Contains(action); }
    platform::InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const {
        return asset_->FindAction(actionNameOrId, throwIfNotFound);
    }
    const std::vector<platform::InputControlScheme>& controlSchemes() const { return asset_->ControlSchemes(); }
    const platform::InputControlScheme& MobileScheme();

    MapView Control() { return MapView(control_); }
    MapView Move() { return MapView(move_); }

private:
    MapState FindMap(std::string_view name) const;

    std::unique_ptr<platform::InputActionAsset> asset_;
    MapState control_;
    MapState move_;
    int m_MobileSchemeIndex = -1;
};
