/*
 * Keeps the table of named component operations and runs them on game objects. A call looks up the
 * entry by its "Type.Name" key, asks the entry's finder for the component, has Convert check the
 * JSON arguments against the declared types, and passes the typed values to the entry's invoker
 * inside a guard. Bind does the lookup and conversion early and leaves only the object and
 * component to be found when the action fires. Entries are added or replaced but not removed, so
 * pointers to them stay valid.
 */
#include "platform/Operations.h"

#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/World.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace platform {

namespace {

const char* TypeName(ArgType type) {
    switch (type) {
    case ArgType::Int:
        return "int";
    case ArgType::Float:
        return "float";
    case ArgType::Bool:
        return "bool";
    case ArgType::Text:
        return "text";
    }
    return "?";
}

// Builds the argument list for error texts: an int "item" and a bool "won" give " (item: int, won:
// bool)", and an operation without arguments gives an empty text. The text still being empty marks
// the first argument.
std::string Signature(const std::vector<Operations::Arg>& args) {
    std::string text;
    for (const Operations::Arg& arg : args)
        text += fmt::format("{}{}: {}", text.empty() ? " (" : ", ", arg.name, TypeName(arg.type));
    return args.empty() ? text : text + ")";
}

// JSON may carry a whole number as a float, so 3.0 passes and 3.5 does not. The bound keeps floats
// within what an int can hold and turns away infinity; a NaN fails the comparison with itself.
bool IsWhole(const OperationArgs& value) {
    if (value.is_number_integer()) return true;
    if (!value.is_number_float()) return false;
    const double number = value.get<double>();
    return std::trunc(number) == number && std::abs(number) <= 2147483647.0;
}

// The value of `given` as `type`, or nothing when it is not of that type (a whole number may stand for a float).
std::optional<ArgValue> ValueAs(ArgType type, const OperationArgs& given) {
    switch (type) {
    case ArgType::Int:
        // Reading through double serves both 3 and 3.0, and a double holds every 32-bit integer
        // exactly.
        if (IsWhole(given)) return ArgValue(static_cast<int>(given.get<double>()));
        break;
    case ArgType::Float:
        if (given.is_number()) return ArgValue(given.get<float>());
        break;
    case ArgType::Bool:
        if (given.is_boolean()) return ArgValue(given.get<bool>());
        break;
    case ArgType::Text:
        if (given.is_string()) return ArgValue(given.get<std::string>());
        break;
    }
    return std::nullopt;
}

// An explicit empty array, because a default-constructed JSON value is null and Convert would
// refuse it as not a list.
const OperationArgs& NoArgs() {
    static const OperationArgs none = OperationArgs::array();
    return none;
}

} // namespace

// Built on first use, so an Add made during static initialization would find it ready.
std::map<std::string, Operations::Entry, std::less<>>& Operations::Table() {
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

// Registering the same type and name again replaces the earlier entry in place. The key is built
// before the two names are moved into the entry.
void Operations::Add(std::string typeName, std::string name, std::vector<Arg> args, Finder find, Invoker call) {
    std::string key = typeName + "." + name;
    Table().insert_or_assign(std::move(key),
                             Entry{std::move(typeName), std::move(name), std::move(args), find, std::move(call)});
}

const Operations::Entry* Operations::Lookup(std::string_view qualifiedName) {
    auto it = Table().find(qualifiedName);
    return it == Table().end() ? nullptr : &it->second;
}

bool Operations::Has(std::string_view qualifiedName) {
    return Lookup(qualifiedName) != nullptr;
}

// Fills `values` in declared order. On failure it sets `error` and may leave `values` partly
// filled; on success it leaves `error` as it was, so callers read it only after a false result.
bool Operations::Convert(const Entry& entry, std::string_view qualifiedName, const OperationArgs& args,
                         ArgValues& values, std::string& error) {
    if (!args.is_array()) {
        error = fmt::format("Operation {}: its arguments must be a list, given {}", qualifiedName, args.dump());
        return false;
    }
    const std::size_t given = args.size();
    if (given != entry.args.size()) {
        error = fmt::format("Operation {} takes {} argument{}{}, given {}", qualifiedName, entry.args.size(),
                            entry.args.size() == 1 ? "" : "s", Signature(entry.args), given);
        return false;
    }
    // Send passes the same vector for several entries, so values left from the previous one must
    // go.
    values.clear();
    for (std::size_t i = 0; i < given; ++i) {
        const OperationArgs& value = args.at(i);
        std::optional<ArgValue> converted = ValueAs(entry.args[i].type, value);
        if (!converted) {
            error = fmt::format("Operation {}: argument {} ({}) must be {}, given {}", qualifiedName, i + 1,
                                entry.args[i].name, TypeName(entry.args[i].type), value.dump());
            return false;
        }
        values.push_back(std::move(*converted));
    }
    return true;
}

std::string Operations::Mismatch(std::string_view qualifiedName, const OperationArgs& args) {
    const Entry* entry = Lookup(qualifiedName);
    if (!entry) return fmt::format("Unknown operation {}", qualifiedName);
    ArgValues values;
    std::string error;
    // The result can be ignored: `error` stays empty when the arguments fit, and that is the
    // answer.
    Convert(*entry, qualifiedName, args, values, error);
    return error;
}

// The invoker casts the component to its type and reads the values by position, so `component`
// must come from this entry's finder and `values` must match its declared arguments.
void Operations::Run(const Entry& entry, Component& component, std::string_view qualifiedName,
                     const ArgValues& values) {
    RunGuarded(fmt::format("Exception in {}", qualifiedName), [&] { entry.call(component, values); });
}

bool Operations::Call(GameObject& object, std::string_view qualifiedName) {
    return Call(object, qualifiedName, NoArgs());
}

bool Operations::Call(GameObject& object, std::string_view qualifiedName, const OperationArgs& args) {
    const Entry* entry = Lookup(qualifiedName);
    if (!entry) {
        Log::Error("Unknown operation {}", qualifiedName);
        return false;
    }
    Component* component = entry->find(object);
    if (!component) {
        Log::Error("Operation {}: \"{}\" has no {} component", qualifiedName, object.Name(), entry->typeName);
        return false;
    }
    ArgValues values;
    std::string error;
    if (!Convert(*entry, qualifiedName, args, values, error)) {
        Log::Error("{}", error);
        return false;
    }
    // An exception is stopped inside Run, so the result is true even when the operation threw: it
    // tells that the call was made.
    Run(*entry, *component, qualifiedName, values);
    return true;
}

// Matches the bare name across component types, so an object with both a "Door.Open" and a
// "Store.Open" component gets both calls, in key order. An entry whose arguments do not fit is
// reported and skipped. The result counts the calls made; zero matches give 0 without an error
// line.
int Operations::Send(GameObject& object, std::string_view name, const ArgValues& given) {
    OperationArgs args = OperationArgs::array();
    // Turned back into JSON so that the values pass the same check as arguments from a scene: a
    // float 3.0 can then serve an int argument, and an int a float one.
    for (const ArgValue& value : given) std::visit([&](const auto& v) { args.push_back(v); }, value);
    int calls = 0;
    ArgValues values;
    std::string error;
    for (const auto& [key, entry] : Table()) {
        if (entry.name != name) continue;
        Component* component = entry.find(object);
        if (!component) continue;
        if (!Convert(entry, key, args, values, error)) {
            Log::Error("{}", error);
            continue;
        }
        Run(entry, *component, key, values);
        ++calls;
    }
    return calls;
}

bool Operations::CallAnywhere(std::string_view qualifiedName) {
    return CallAnywhere(qualifiedName, NoArgs());
}

bool Operations::CallAnywhere(std::string_view qualifiedName, const OperationArgs& args) {
    const Entry* entry = Lookup(qualifiedName);
    if (!entry) {
        Log::Error("Unknown operation {}", qualifiedName);
        return false;
    }
    GameObject* target = nullptr;
    World::current->VisitActive([&](GameObject& object) {
        if (entry->find(object)) target = &object;
        // Returning false once a target is found ends the walk, which keeps the first match.
        return target == nullptr;
    });
    if (!target) {
        Log::Error("Operation {}: no active {} in the scene", qualifiedName, entry->typeName);
        return false;
    }
    // The arguments are checked only here, so a wrong list is reported after a target has been
    // found.
    return Call(*target, qualifiedName, args);
}

std::function<void()> Operations::Bind(GameObject& object, std::string qualifiedName) {
    return Bind(object, std::move(qualifiedName), NoArgs());
}

// Checks the name and arguments now but not the component: an object without it still binds, and
// each firing then logs an error.
std::function<void()> Operations::Bind(GameObject& object, std::string qualifiedName, const OperationArgs& args) {
    const Entry* entry = Lookup(qualifiedName);
    if (!entry) throw std::invalid_argument(fmt::format("Unknown operation {}", qualifiedName));
    ArgValues values;
    std::string error;
    if (!Convert(*entry, qualifiedName, args, values, error)) throw std::invalid_argument(error);
    // Holds a reference that can tell when the object is gone, instead of a bare pointer, since a
    // button may outlive its target. The values are stored converted and are not checked again, so
    // an entry registered later under this name must keep the same argument types.
    return [target = ObjectRef(object), name = std::move(qualifiedName), values = std::move(values)] {
        GameObject* bound = target.Get();
        if (!bound) {
            Log::Error("Operation {}: its object has been destroyed", name);
            return;
        }
        const Entry& registered = *Lookup(name); // entries are replaced, never removed
        if (Component* component = registered.find(*bound))
            Run(registered, *component, name, values);
        else
            Log::Error("Operation {}: \"{}\" has no {} component", name, bound->Name(), registered.typeName);
    };
}

} // namespace platform
