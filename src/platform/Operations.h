#pragma once
// Public operations of components by name ("GameManager.ShowStore"). One registry serves buttons, animation
// events and scripted scenarios: the scene binds a control to an operation, and the operation is looked up on
// the object's component of that type when it fires. Each class registers its own operations, with the names
// and types of their arguments, so a binding with the wrong arguments is refused when the scene binds it.

#include "platform/GameObject.h"
#include "platform/JsonFwd.h"

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// Arguments of an operation as the scene, a clip or a scenario gives them: a JSON array of numbers, texts and
// booleans.
using OperationArgs = Json;

enum class ArgType { Int, Float, Bool, Text };
// One argument once checked against its declared type.
using ArgValue = std::variant<int, float, bool, std::string>;
using ArgValues = std::vector<ArgValue>;

template <class A> constexpr ArgType ArgTypeOf() {
    using Plain = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<Plain, int>)
        return ArgType::Int;
    else if constexpr (std::is_same_v<Plain, float>)
        return ArgType::Float;
    else if constexpr (std::is_same_v<Plain, bool>)
        return ArgType::Bool;
    else {
        static_assert(std::is_same_v<Plain, std::string>, "operation arguments are int, float, bool or std::string");
        return ArgType::Text;
    }
}

class Operations {
public:
    struct Arg {
        std::string name;
        ArgType type;
    };
    using Invoker = std::function<void(Component&, const ArgValues&)>;

    // Adds the operations of component type T, each with its arguments' names:
    //   Operations::For<Store>("Store").Add("ShowShapePanel", &Store::ShowShapePanel)
    //       .Add("SelectHand", &Store::SelectHand, {"item"});
    // An operation is a method of T or a function taking T& first, returning nothing.
    template <class T> class Registrar {
    public:
        explicit Registrar(std::string_view typeName) : typeName_(typeName) {}

        template <class F> Registrar& Add(std::string_view name, F call) { return AddNamed<0>(name, call, nullptr); }
        template <std::size_t N, class F>
        Registrar& Add(std::string_view name, F call, const char* const (&argNames)[N]) {
            return AddNamed<N>(name, call, argNames);
        }

    private:
        template <std::size_t N, class F> Registrar& AddNamed(std::string_view name, F call, const char* const* names) {
            AddCall<N>(name, call, names, &F::operator());
            return *this;
        }
        template <std::size_t N, class... A>
        Registrar& AddNamed(std::string_view name, void (T::*method)(A...), const char* const* names) {
            AddCall<N>(
                name, [method](T& target, A... args) { (target.*method)(std::forward<A>(args)...); }, names,
                static_cast<void (*)(T&, A...)>(nullptr));
            return *this;
        }
        template <std::size_t N, class F, class C, class... A>
        void AddCall(std::string_view name, F call, const char* const* names, void (C::*)(T&, A...) const) {
            AddCall<N>(name, std::move(call), names, static_cast<void (*)(T&, A...)>(nullptr));
        }
        template <std::size_t N, class F, class... A>
        void AddCall(std::string_view name, F call, const char* const* names, void (*)(T&, A...)) {
            static_assert(N == sizeof...(A), "name each argument of the operation once");
            const std::array<ArgType, N> types{ArgTypeOf<A>()...};
            std::vector<Arg> args;
            for (std::size_t i = 0; i < N; ++i)
                args.push_back({names[i], types[i]});
            Operations::Add(typeName_, std::string(name), std::move(args), &Find,
                            [call = std::move(call)](Component& component, const ArgValues& values) {
                                Invoke(call, static_cast<T&>(component), values, std::index_sequence_for<A...>{},
                                       static_cast<void (*)(T&, A...)>(nullptr));
                            });
        }
        template <class F, std::size_t... I, class... A>
        static void Invoke(const F& call, T& target, const ArgValues& values, std::index_sequence<I...>,
                           void (*)(T&, A...)) {
            call(target, std::get<std::remove_cvref_t<A>>(values[I])...);
        }
        static Component* Find(GameObject& object) { return object.GetComponent<T>(); }

        std::string typeName_;
    };
    template <class T> static Registrar<T> For(std::string_view typeName) { return Registrar<T>(typeName); }

    // Calls "Type.Name" on `object`'s component of that type. False when the operation or the component is
    // missing or the arguments do not fit (with an error line); an exception of the operation is caught into an
    // error line.
    static bool Call(GameObject& object, std::string_view qualifiedName);
    static bool Call(GameObject& object, std::string_view qualifiedName, const OperationArgs& args);
    // Calls every registered operation called `name` on the components of `object` (animation events).
    static int Send(GameObject& object, std::string_view name, const ArgValues& args);
    // Finds the first active object with a component of the operation's type and calls it there.
    static bool CallAnywhere(std::string_view qualifiedName);
    static bool CallAnywhere(std::string_view qualifiedName, const OperationArgs& args);
    static bool Has(std::string_view qualifiedName);
    // Why `args` cannot be given to the operation ("Operation UnlockShape.NextLevel takes 1 argument (won: bool),
    // given 0"); empty when they fit.
    static std::string Mismatch(std::string_view qualifiedName, const OperationArgs& args);

    // An action bound to an object and an operation, for buttons: it looks the object up when it fires. Throws
    // std::invalid_argument, naming the operation, when it is unknown or the arguments do not fit.
    static std::function<void()> Bind(GameObject& object, std::string qualifiedName);
    static std::function<void()> Bind(GameObject& object, std::string qualifiedName, const OperationArgs& args);

private:
    using Finder = Component* (*)(GameObject&);
    struct Entry {
        std::string typeName;
        std::string name;
        std::vector<Arg> args;
        Finder find;
        Invoker call;
    };
    static void Add(std::string typeName, std::string name, std::vector<Arg> args, Finder find, Invoker call);
    static const Entry* Lookup(std::string_view qualifiedName);
    static std::map<std::string, Entry, std::less<>>& Table();
    static bool Convert(const Entry& entry, std::string_view qualifiedName, const OperationArgs& args,
                        ArgValues& values, std::string& error);
    static void Run(const Entry& entry, Component& component, std::string_view qualifiedName, const ArgValues& values);
};

} // namespace platform
