// Reading an input action asset from its JSON text, with a clear error for every malformed part.

#include "platform/Runtime.h"
#include "platform/input/ControlPath.h"
#include "platform/input/Input.h"
#include "platform/input/InputActionAsset.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <set>

namespace platform {

using Json = nlohmann::json;

namespace {

// All the reader's own complaints leave through here, so they share one exception type and one
// prefix. Being noreturn, it also lets ParseType end without a return value.
[[noreturn]] void Fail(const std::string& what) {
    throw InputAssetError("input action asset: " + what);
}

// A missing key and an explicit null count as the same: empty text, or a failure when `required`.
// Required asks only for presence, so "" still passes and callers that need a non-empty name check
// that themselves.
std::string Text(const Json& object, const char* key, const std::string& where, bool required = false) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required) Fail(where + " has no \"" + key + "\"");
        return {};
    }
    if (!it->is_string()) Fail(where + ": \"" + key + "\" is not a text");
    return it->get<std::string>();
}

// Missing or null means false. Nothing is converted: 1 or "true" in place of true fails.
bool Flag(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return false;
    if (!it->is_boolean()) Fail(where + ": \"" + key + "\" is not true or false");
    return it->get<bool>();
}

// The result refers into `object`, or to one shared empty array when the key is missing or null,
// so the parsed document must outlive its use.
const Json& List(const Json& object, const char* key, const std::string& where) {
    static const Json empty = Json::array();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return empty;
    if (!it->is_array()) Fail(where + ": \"" + key + "\" is not a list");
    return *it;
}

// `index` must be below the list's size. The message counts from zero, so the first bad entry
// reads "map 0 is not an object".
const Json& ObjectAt(const Json& list, std::size_t index, const std::string& what) {
    if (!list[index].is_object()) Fail(what + " " + std::to_string(index) + " is not an object");
    return list[index];
}

// Text() gives an empty string for a missing type, which therefore means Value. Case matters here,
// unlike in Same(): "button" is refused.
InputActionType ParseType(const std::string& type, const std::string& where) {
    if (type.empty() || type == "Value") return InputActionType::Value;
    if (type == "Button") return InputActionType::Button;
    if (type == "PassThrough") return InputActionType::PassThrough;
    Fail(where + " has the unknown type \"" + type + "\" (Button, Value or PassThrough)");
}

// The sizes are compared first, as std::equal would otherwise read past a shorter `b`. The casts
// matter because tolower is undefined for negative char values.
bool Same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Every id given must be unique across the asset; an empty one is allowed.
class IdRegistry {
public:
    // insert() reports false in `second` when the id is already there. Maps, actions and bindings
    // claim from the same set, so an action cannot reuse its map's id either.
    void Claim(const std::string& id, const std::string& where) {
        if (!id.empty() && !ids_.insert(id).second) Fail(where + " repeats the id \"" + id + "\"");
    }

private:
    std::set<std::string> ids_;
};

} // namespace

// Fills an asset in document order and throws at the first malformed part. The asset may then be
// half filled, so the caller must discard it, as FromJson does by unwinding its unique_ptr.
class InputAssetReader {
public:
    explicit InputAssetReader(InputActionAsset& asset) : asset_(asset) {}

    void Read(const Json& root) {
        if (!root.is_object()) Fail("the text is not a JSON object");
        asset_.name_ = Text(root, "name", "the asset");
        const Json& maps = List(root, "maps", "the asset");
        for (std::size_t i = 0; i < maps.size(); ++i)
            ReadMap(ObjectAt(maps, i, "map"));
        const Json& schemes = List(root, "controlSchemes", "the asset");
        for (std::size_t i = 0; i < schemes.size(); ++i)
            ReadScheme(ObjectAt(schemes, i, "control scheme"));
    }

private:
    void ReadMap(const Json& json) {
        const std::string name = Text(json, "name", "a map", true);
        const std::string where = "map \"" + name + "\"";
        if (name.empty()) Fail("a map has an empty name");
        // The map joins the asset only at the end of this method, so the lookup sees earlier maps
        // and not this one.
        if (asset_.FindActionMap(name)) Fail("two maps are named \"" + name + "\"");
        auto map = std::make_unique<InputActionMap>(asset_, name, Text(json, "id", where));
        ids_.Claim(map->Id(), where);
        // Without this reset, a part at the head of this map would attach to a composite left open
        // by the previous map.
        composite_ = nullptr;
        inComposite_ = false;
        // Actions come before bindings, as bindings look their actions up in the map.
        const Json& actions = List(json, "actions", where);
        for (std::size_t i = 0; i < actions.size(); ++i)
            ReadAction(*map, ObjectAt(actions, i, where + ": action"));
        const Json& bindings = List(json, "bindings", where);
        for (std::size_t i = 0; i < bindings.size(); ++i)
            ReadBinding(*map, ObjectAt(bindings, i, where + ": binding"), i);
        asset_.maps_.push_back(std::move(map));
    }

    void ReadAction(InputActionMap& map, const Json& json) {
        const std::string name = Text(json, "name", "an action of map \"" + map.Name() + "\"", true);
        const std::string where = "action \"" + map.Name() + "/" + name + "\"";
        // The slash is reserved as the separator in "Map/Action" lookups.
        if (name.empty() || name.find('/') != std::string::npos) Fail(where + " has an empty name or one with '/'");
        if (map.FindAction(name)) Fail(where + " is defined twice");
        const std::string id = Text(json, "id", where);
        ids_.Claim(id, where);
        map.actions_.push_back(std::make_unique<InputAction>(map, name, id, ParseType(Text(json, "type", where), where),
                                                             Text(json, "expectedControlType", where)));
    }

    void ReadBinding(InputActionMap& map, const Json& json, std::size_t index) {
        const std::string where = "binding " + std::to_string(index) + " of map \"" + map.Name() + "\"";
        // The values follow the member order of InputBinding; a new member there needs its place
        // here too.
        InputBinding binding{Text(json, "name", where),
                             Text(json, "id", where),
                             Text(json, "path", where),
                             Text(json, "groups", where),
                             Text(json, "action", where),
                             Flag(json, "isComposite", where),
                             Flag(json, "isPartOfComposite", where)};
        ids_.Claim(binding.id, where);
        if (binding.isComposite && binding.isPartOfComposite) Fail(where + " is both a composite and a part of one");
        if (binding.isPartOfComposite) {
            AddPart(binding, where);
        } else {
            // Any binding that is not a part closes the open composite. In the sequence composite,
            // negative, plain, positive, the last one fails because the plain binding came
            // between.
            composite_ = nullptr;
            inComposite_ = binding.isComposite;
            InputAction* action = ActionOf(map, binding, where);
            if (binding.isComposite)
                StartComposite(action, binding, where);
            else if (action)
                action->sources_.push_back({{{ResolveControlPath(binding.path), 0, binding.groups}}, false});
        }
        // Kept even when it feeds no action, so the map still lists it. It is moved last because
        // the steps above read it.
        map.bindings_.push_back(std::move(binding));
    }

    InputAction* ActionOf(InputActionMap& map, const InputBinding& binding, const std::string& where) {
        if (binding.action.empty()) return nullptr; // a binding left unassigned feeds nothing
        InputAction* action = map.FindAction(binding.action);
        if (!action) Fail(where + " refers to the unknown action \"" + binding.action + "\"");
        return action;
    }

    void StartComposite(InputAction* action, const InputBinding& binding, const std::string& where) {
        // Parameters after the kind are dropped: "1DAxis(minValue=0)" gives "1DAxis". Without a
        // parenthesis, find() returns npos and substr() takes the whole path.
        const std::string kind = binding.path.substr(0, binding.path.find('('));
        if (!Same(kind, "1DAxis")) Fail(where + " is a composite of the unsupported kind \"" + kind + "\" (1DAxis)");
        // The kind is checked before this, so an unsupported composite fails even when it has no
        // action.
        if (!action) return;
        action->sources_.push_back({{}, true});
        // This pointer into the vector would dangle once another source is added, but only a
        // non-part binding adds one, and ReadBinding clears the pointer first.
        composite_ = &action->sources_.back();
    }

    void AddPart(const InputBinding& binding, const std::string& where) {
        // The flag and the pointer differ for a composite without an action: its parts are still
        // checked, but composite_ is null and they feed nothing.
        if (!inComposite_) Fail(where + " is a part of a composite but follows none");
        // The side comes from the part's name, not its path. The part's own action text is not
        // looked up, as the composite already chose the action.
        int side = 0;
        if (Same(binding.name, "negative"))
            side = -1;
        else if (Same(binding.name, "positive"))
            side = 1;
        else
            Fail(where + " is the part \"" + binding.name + "\" of a 1DAxis (negative or positive)");
        if (composite_) composite_->parts.push_back({ResolveControlPath(binding.path), side, binding.groups});
    }

    void ReadScheme(const Json& json) {
        InputControlScheme scheme;
        scheme.name = Text(json, "name", "a control scheme", true);
        const std::string where = "control scheme \"" + scheme.name + "\"";
        // The scheme is appended last, so this compares it with earlier ones only.
        if (asset_.FindControlSchemeIndex(scheme.name) >= 0)
            Fail("two control schemes are named \"" + scheme.name + "\"");
        scheme.bindingGroup = Text(json, "bindingGroup", where);
        const Json& devices = List(json, "devices", where);
        for (std::size_t i = 0; i < devices.size(); ++i) {
            const Json& device = ObjectAt(devices, i, where + ": device");
            scheme.devices.push_back({Text(device, "devicePath", where, true), Flag(device, "isOptional", where),
                                      Flag(device, "isOR", where)});
        }
        asset_.schemes_.push_back(std::move(scheme));
    }

    InputActionAsset& asset_;
    IdRegistry ids_;
    // The source that following parts join; owned by its action, and null when no composite is
    // open or the open one has no action.
    InputAction::Source* composite_ = nullptr;
    bool inComposite_ = false;
};

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view jsonText) {
    Json root;
    try {
        root = Json::parse(jsonText);
    } catch (const Json::parse_error& e) {
        Fail(std::string("the text is not valid JSON: ") + e.what());
    }
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<InputActionAsset> asset(new InputActionAsset());
    // Reading finishes before the asset is attached, so a malformed one never reaches the Input
    // system.
    InputAssetReader(*asset).Read(root);
    // Without a runtime or an Input system the asset is still returned, with input_ left null.
    if (Runtime::Exists())
        if (Input* input = Runtime::Current().FindSystem<Input>()) {
            asset->input_ = input;
            input->Attach(*asset);
        }
    return asset;
}

} // namespace platform
