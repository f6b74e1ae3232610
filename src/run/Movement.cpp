/*
 * Builds the game's input actions from a JSON asset held in the code and lets callers listen to
 * them map by map. The constructor parses the text, then looks up both maps and keeps pointers
 * into the asset, which the map views read. Those pointers belong to the asset, so they are usable
 * only until Dispose releases it.
 */
#include "run/Movement.h"

#include "platform/Checked.h"

using namespace platform;

std::string_view Movement::EmbeddedAssetText() {
    return R"json({
  "name": "Movement",
  "maps": [
    {"name": "Control", "id": "5f2d7a10-3c41-4b8e-9a06-1d2e3f405161",
     "actions": [{"name": "Action", "type": "Button", "id": "5f2d7a10-3c41-4b8e-9a06-1d2e3f405162",
                  "expectedControlType": "Button", "initialStateCheck": true}],
     "bindings": [{"name": "", "id": "5f2d7a10-3c41-4b8e-9a06-1d2e3f405163", "path": "*/{Back}", "groups": "",
                   "interactions": "", "processors": "", "action": "Action",
                   "isComposite": false, "isPartOfComposite": false}]},
    {"name": "Move", "id": "5f2d7a10-3c41-4b8e-9a06-1d2e3f405171",
     "actions": [{"name": "Action", "type": "Value", "id": "5f2d7a10-3c41-4b8e-9a06-1d2e3f405172",
                  "expectedControlType": "Axis", "initialStateCheck": true}],
     "bindings": [
       {"name": "1D Axis", "id": "5f2d7a10-3c41-4b8e-9a06-1d2e3f405173", "path": "1DAxis", "groups": "",
        "interactions": "", "processors": "", "action": "Action", "isComposite": true, "isPartOfComposite": false},
       {"name": "negative", "id": "5f2d7a10-3c41-4b8e-9a06-1d2e3f405174", "path": "<Touchscreen>/Press",
        "groups": "", "interactions": "", "processors": "", "action": "Action",
        "isComposite": false, "isPartOfComposite": true},
       {"name": "positive", "id": "5f2d7a10-3c41-4b8e-9a06-1d2e3f405175", "path": "<Touchscreen>/Press",
        "groups": "", "interactions": "", "processors": "", "action": "Action",
        "isComposite": false, "isPartOfComposite": true}]}
  ],
  "controlSchemes": [
    {"name": "Mobile", "bindingGroup": "Mobile",
     "devices": [{"devicePath": "<Touchscreen>", "isOptional": false, "isOR": false}]}
  ]
})json";
}

// asset_ is set in the initialiser list because FindMap reads it; the names passed to FindMap must
// match those in the embedded JSON.
Movement::Movement() : asset_(InputActionAsset::FromJson(EmbeddedAssetText())) {
    control_ = FindMap("Control");
    move_ = FindMap("Move");
}

Movement::MapState Movement::FindMap(std::string_view name) const {
    MapState state;
    state.map = asset_->FindActionMap(name, true);
    state.action = state.map->FindAction("Action", true);
    return state;
}

const InputControlScheme& Movement::MobileScheme() {
    // -1 means not looked up yet; an index once found is kept, so later calls skip the search.
    if (m_MobileSchemeIndex == -1) m_MobileSchemeIndex = asset_->FindControlSchemeIndex("Mobile");
    return At(asset_->ControlSchemes(), m_MobileSchemeIndex, "control scheme");
}

// The view may be a temporary, but state_ refers to the Movement's own MapState, so receiver and
// ids outlast it. The instance is captured as a bare pointer and must live until it is replaced or
// cleared with null.
void Movement::MapView::SetCallbacks(IActions* instance) const {
    InputAction& action = *state_.action;
    InputActionEvent* events[] = {&action.started, &action.performed, &action.cancelled};
    // Old callbacks go first, by ids stored in the order of events; otherwise the earlier receiver
    // would still be notified after a second call.
    if (state_.receiver)
        for (int i = 0; i < 3; ++i)
            events[i]->Remove(state_.callbackIds[static_cast<std::size_t>(i)]);
    state_.receiver = instance;
    if (!instance) return;
    for (int i = 0; i < 3; ++i)
        state_.callbackIds[static_cast<std::size_t>(i)] =
            events[i]->Add([instance](const InputActionContext& context) { instance->OnAction(context); });
}
