// Scene scripts: game logic attached to nodes. The engine calls their events; each class
// publishes a table of methods that delayed calls, tween completions and buttons call by name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/components.h"
#include "platform/node_ref.h"
#include "platform/task.h"

namespace platform {

class Node;
class Script;

using Method = std::function<void(Script&, const Arg&)>;
using MethodTable = std::unordered_map<std::string, Method>;

class Script {
public:
    virtual ~Script() = default;
    virtual std::unique_ptr<Script> clone() const = 0;
    // Methods callable by name; empty unless the class publishes some.
    virtual const MethodTable& methods() const;

    // Events, in the order they first happen: created (the first time the node is active),
    // enabled, started (before the first frame in which it is active), then every frame.
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_start() {}
    virtual void on_update() {}
    // Pointer events on the node's 2D collider.
    virtual void on_pointer_down() {}
    virtual void on_pointer_enter() {}
    virtual void on_pointer_exit() {}
    virtual void on_app_pause(bool /*paused*/) {}
    virtual void on_app_quit() {}

    NodeRef self() const { return self_; }
    Node& node() const { return *self_.get(); }

    // Calls a published method now; false when the class has none by that name.
    bool call(std::string_view method, const Arg& arg = {});
    // Calls a published method of this script after `seconds` (the frame in which that much
    // time has passed). Dropped when the node is removed first.
    void invoke(const std::string& method, double seconds);
    // Drops this script's pending delayed calls of `method`.
    void cancel_invoke(const std::string& method);
    // Runs a timed sequence owned by this script; it ends when the node is removed.
    void start_sequence(Task task);

    // Leaving the frame's walk of steps, for a script whose coming steps would do nothing or
    // only count frames (scene_tree.h):
    //   rest_steps(): no step until wake_steps();
    //   skip_steps(n): its next n steps are skipped while every frame lasts as long as this one;
    //     it is stepped again after them, at the first frame of another duration, or once its
    //     node goes inactive, and on_steps_skipped first tells it how many steps it missed.
    void rest_steps();
    void wake_steps();
    void skip_steps(uint64_t steps);
    // Only brings the script's own state up to the missed steps, each `seconds` long.
    virtual void on_steps_skipped(uint64_t /*steps*/, double /*seconds*/) {}

    bool enabled = true;
    bool created() const { return created_; }  // its on_create has run
    bool started() const { return started_; }  // its on_start has run

protected:
    bool steps_ = true;  // its class has an every-frame step (on_update); set by ScriptOf

private:
    friend class SceneTree;
    NodeRef self_;
    bool created_ = false, started_ = false;
    uint64_t serial_ = 0;  // creation order, for deterministic walks
    enum class Walk : uint8_t { In, Resting, Skipping };
    Walk walk_ = Walk::In;     // in the walk of steps, or out of it and how
    uint64_t skip_first_ = 0;  // while skipping: the frame of the first step skipped
    uint64_t skip_steps_ = 0;  // and how many
    uint32_t skip_token_ = 0;  // tells the current skip from earlier ones
};

// Base for script classes: copying a node copies its scripts with their field values. A class
// that does not override on_update is left out of the frame's walk of steps.
template <class Derived>
class ScriptOf : public Script {
public:
    ScriptOf() { steps_ = !std::is_same_v<decltype(&Derived::on_update), void (Script::*)()>; }
    std::unique_ptr<Script> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// Reference to the script of type T on a node: none once the node is gone.
template <class T>
struct ScriptRef {
    NodeRef node;
    T* get() const;
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
};

// Helper to fill a MethodTable: method<&Class::Fn>() wraps a member taking no argument,
// or one argument of a type the Arg variant holds; a result is dropped.
template <class T>
struct MethodArgOf;
template <class R, class C>
struct MethodArgOf<R (C::*)()> {
    using Class = C;
    using Type = void;
};
template <class R, class C, class A>
struct MethodArgOf<R (C::*)(A)> {
    using Class = C;
    using Type = std::decay_t<A>;
};
template <class R, class C>
struct MethodArgOf<R (C::*)() const> : MethodArgOf<R (C::*)()> {};
template <class R, class C, class A>
struct MethodArgOf<R (C::*)(A) const> : MethodArgOf<R (C::*)(A)> {};

template <auto Fn>
Method method() {
    using Info = MethodArgOf<decltype(Fn)>;
    return [](Script& s, const Arg& arg) {
        auto& self = static_cast<typename Info::Class&>(s);
        if constexpr (std::is_void_v<typename Info::Type>) {
            (void)arg;
            (void)(self.*Fn)();
        } else {
            using A = typename Info::Type;
            if (auto* v = std::get_if<A>(&arg)) (void)(self.*Fn)(*v);
            else (void)(self.*Fn)(A{});
        }
    };
}

// sequence<&Class::Fn>() wraps a member that returns a timed sequence: a call by name starts
// the sequence, owned by the script.
template <auto Fn>
Method sequence() {
    using Info = MethodArgOf<decltype(Fn)>;
    return [](Script& s, const Arg& arg) {
        auto& self = static_cast<typename Info::Class&>(s);
        if constexpr (std::is_void_v<typename Info::Type>) {
            (void)arg;
            self.start_sequence((self.*Fn)());
        } else {
            using A = typename Info::Type;
            if (auto* v = std::get_if<A>(&arg)) self.start_sequence((self.*Fn)(*v));
            else self.start_sequence((self.*Fn)(A{}));
        }
    };
}

}  // namespace platform
