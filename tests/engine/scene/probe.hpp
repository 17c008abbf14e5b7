/*
 * Provides a node whose hooks and bound methods write lines of text into one journal, and a
 * fixture that gives each test a new engine. Tests act on the tree, run ticks and compare the
 * lines. The journal and the lifecycle flag are static and outlive a test, so the fixture's
 * constructor has to reset both.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/scene/engine.hpp"
#include "engine/scene/node.hpp"

// A node that records what happens to it into a shared journal.
class Probe : public engine::Node {
    VCLASS(Probe, engine::Node)
public:
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    static void bind(engine::ClassBuilder<Probe>& b) {
        b.method("ping", &Probe::ping);
        b.method("ping_arg", &Probe::ping_arg);
        b.method("count", &Probe::get_count);
        b.method("on_signal", &Probe::on_signal, {engine::Variant()});
        b.method("on_two", &Probe::on_two);
        b.property("value", &Probe::get_value, &Probe::set_value);
        b.property("offset", &Probe::get_offset, &Probe::set_offset);
        b.signal("poked", {"what"});
        b.signal("two", {"a", "b"});
    }
    // Lifecycle entries are journaled only where a test asks for them.
    static bool& trace_lifecycle() {
        static bool on = false;
        return on;
    }
    void _enter_tree() override {
        if (trace_lifecycle()) journal().push_back("enter " + get_name());
    }
    void _ready() override {
        if (trace_lifecycle()) journal().push_back("ready " + get_name());
    }
    void _exit_tree() override {
        if (trace_lifecycle()) journal().push_back("exit " + get_name());
    }
    void _physics_process(double) override {
        // The flag only governs the line; the count goes up on each call, so ticks can be counted
        // without filling the journal.
        if (log_physics) journal().push_back("physics " + get_name());
        ++physics_calls;
    }
    void _process(double) override {
        if (log_process) journal().push_back("process " + get_name());
        ++process_calls;
    }
    void ping() { journal().push_back("ping " + get_name()); }
    int64_t ping_arg(int64_t v) {
        journal().push_back("ping_arg " + get_name() + " " + std::to_string(v));
        // Doubled so that the result can be told from the argument: 3 is written down as 3 and
        // comes back as 6.
        return v * 2;
    }
    int64_t get_count() const { return physics_calls; }
    void on_signal(engine::Variant v) { journal().push_back("signal " + get_name() + " " + v.to_string()); }
    void on_two(engine::Variant a, engine::Variant b) {
        journal().push_back("two " + get_name() + " " + a.to_string() + " " + b.to_string());
    }
    double get_value() const { return value; }
    void set_value(double v) {
        value = v;
        // Goes up on each call of the setter, even when the value stays the same.
        ++sets;
    }
    engine::Vector2 get_offset() const { return offset; }
    void set_offset(engine::Vector2 v) { offset = v; }

    bool log_physics = false;
    bool log_process = false;
    int physics_calls = 0;
    int process_calls = 0;
    double value = 0;
    int sets = 0;
    engine::Vector2 offset;
};

inline std::unique_ptr<Probe> probe(const std::string& name) {
    auto p = std::make_unique<Probe>();
    p->set_name(name);
    return p;
}

// A fresh engine, tree and journal per test.
struct SceneFixture : ::testing::Test {
    SceneFixture() {
        // Asks for the class information before the test body runs, since scene data refers to
        // Probe by name.
        Probe::static_class_info();
        Probe::journal().clear();
        Probe::trace_lifecycle() = false;
    }
    // Declared before `tree`, which is initialised from it; members are built in the order of
    // their declaration.
    engine::Engine eng;
    engine::SceneTree& tree = eng.tree();
    engine::Node* root() { return tree.get_root(); }
    std::vector<std::string>& journal() { return Probe::journal(); }
};
