#pragma once
// Public operations of components by name ("GameManager.ShowStore"). One registry serves buttons, animation
// events and scripted scenarios: the scene binds a control to an operation, and the operation is looked up on
// the object's component of that type when it fires.

#include "platform/GameObject.h"
#include "platform/Resources.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Arguments of an operation, as a JSON array: numbers, texts, booleans.
using OperationArgs = Json;

class Operations {
public:
    using Invoker = std::function<void(Component&, const OperationArgs&)>;

    // Registers `Type.Name`; `find` picks the component of that type on an object.
    template <class T>
    static void Register(std::string_view typeName, std::string_view name,
                         std::function<void(T&, const OperationArgs&)> call) {
        Add(
            std::string(typeName), std::string(name),
            [](GameObject& object) -> Component* { return object.GetComponent<T>(); },
            [call = std::move(call)](Component& component, const OperationArgs& args) {
                call(static_cast<T&>(component), args);
            });
    }
    // Shorthand for an operation without arguments.
    template <class T> static void Register(std::string_view typeName, std::string_view name, void (T::*method)()) {
        Register<T>(typeName, name, [method](T& target, const OperationArgs&) { (target.*method)(); });
    }

    // Calls "Type.Name" on `object`'s component of that type. False when the operation or the component is
    // missing (with an error line); an exception of the operation is caught into an error line.
    static bool Call(GameObject& object, std::string_view qualifiedName, const OperationArgs& args = Json::array());
    // Calls every registered operation called `name` on the components of `object` (animation events).
    static int Send(GameObject& object, std::string_view name, const OperationArgs& args = Json::array());
    // Finds the first active object with a component of the operation's type and calls it there.
    static bool CallAnywhere(std::string_view qualifiedName, const OperationArgs& args = Json::array());
    static bool Has(std::string_view qualifiedName);

    // An action bound to an object and an operation, for buttons: it looks the object up when it fires.
    static std::function<void()> Bind(GameObject& object, std::string qualifiedName,
                                      OperationArgs args = Json::array());

private:
    using Finder = std::function<Component*(GameObject&)>;
    struct Entry {
        std::string typeName;
        std::string name;
        Finder find;
        Invoker call;
    };
    static void Add(std::string typeName, std::string name, Finder find, Invoker call);
    static const Entry* Lookup(std::string_view qualifiedName);
    static std::map<std::string, Entry, std::less<>>& Table();
};

} // namespace platform
