#include "platform/Operations.h"

#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/World.h"

namespace platform {

std::map<std::string, Operations::Entry, std::less<>>& Operations::Table() {
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

void Operations::Add(std::string typeName, std::string name, Finder find, Invoker call) {
    std::string key = typeName + "." + name;
    Table().insert_or_assign(std::move(key),
                             Entry{std::move(typeName), std::move(name), std::move(find), std::move(call)});
}

const Operations::Entry* Operations::Lookup(std::string_view qualifiedName) {
    auto it = Table().find(qualifiedName);
    return it == Table().end() ? nullptr : &it->second;
}

bool Operations::Has(std::string_view qualifiedName) {
    return Lookup(qualifiedName) != nullptr;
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
    RunGuarded(fmt::format("Exception in {}", qualifiedName), [&] { entry->call(*component, args); });
    return true;
}

int Operations::Send(GameObject& object, std::string_view name, const OperationArgs& args) {
    int calls = 0;
    for (const auto& [key, entry] : Table()) {
        if (entry.name != name) continue;
        if (Component* component = entry.find(object)) {
            RunGuarded(fmt::format("Exception in {}", key),
                       [&call = entry.call, component, &args] { call(*component, args); });
            ++calls;
        }
    }
    return calls;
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
        return target == nullptr;
    });
    if (!target) {
        Log::Error("Operation {}: no active {} in the scene", qualifiedName, entry->typeName);
        return false;
    }
    return Call(*target, qualifiedName, args);
}

std::function<void()> Operations::Bind(GameObject& object, std::string qualifiedName, OperationArgs args) {
    return [target = ObjectRef(object), name = std::move(qualifiedName), args = std::move(args)] {
        if (GameObject* bound = target.Get())
            Call(*bound, name, args);
        else
            Log::Error("Operation {}: its object has been destroyed", name);
    };
}

} // namespace platform
