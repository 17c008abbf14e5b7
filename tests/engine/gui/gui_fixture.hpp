/*
 * Gives GUI tests a base in which they build controls under the tree's root, feed events and then
 * check focus or the recorded signals. The action, key, mouse and motion helpers build an event
 * and pass it to send, the single route into the tree. The input map is a process-wide singleton,
 * so the constructor reloads it and no test inherits bindings from the one before.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/control.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/scene_tree.hpp"

// A fresh tree with the project's input actions, and helpers that feed input through the
// tree's whole dispatch, as the engine does.
struct GuiFixture : ::testing::Test {
    GuiFixture() { engine::InputMap::get().load_from_project_settings(); }

    engine::SceneTree tree;
    std::vector<std::string> log;  // signals recorded with record()

    engine::Node* root() { return tree.get_root(); }
    engine::Gui* gui() { return engine::Gui::of(&tree); }
    engine::Control* focus() { return gui()->get_focus_owner(); }
    std::string focus_name() { return focus() ? focus()->get_name() : "-"; }

    // Appends "<name> <signal>" to `log` whenever `obj` emits `signal`.
    void record(engine::Node* obj, const char* signal) {
        // The name is read once, at connection time, so renaming the node later does not change
        // its log entries.
        std::string entry = obj->get_name() + " " + signal;
        obj->connect_fn(signal, nullptr, [this, entry](const engine::Variant* args, int argc) {
            // With arguments, the first one is appended as text; further ones are dropped.
            log.push_back(argc > 0 ? entry + " " + args[0].to_string() : entry);
        });
    }

    void send(const engine::InputEventPtr& e) { tree.input_event(*e, e->is_key_event()); }
    void action(const char* name, bool pressed) { send(engine::InputEventAction::make(name, pressed)); }
    void tap(const char* name) {
        action(name, true);
        action(name, false);
    }
    void key(engine::Key k, bool pressed) { send(engine::InputEventKey::make(k, pressed)); }
    void mouse(engine::Vector2 at, bool pressed, int button = engine::MouseButton::LEFT) {
        auto e = engine::InputEventMouseButton::make(button, pressed, at);
        e->global_position = at;
        // Describes this button alone, so a second button held at the same moment is not
        // expressed.
        e->button_mask = pressed ? engine::MouseButton::mask(button) : 0;
        send(e);
    }
    void move(engine::Vector2 at) {
        auto e = std::make_shared<engine::InputEventMouseMotion>();
        e->position = e->global_position = at;
        send(e);
    }

    template <class T>
    T* add(engine::Node* parent, const char* name, engine::Rect2 rect = {}) {
        T* c = parent->add_new<T>(name);
        // A rect of default size is skipped whole, so its position is dropped as well.
        if (rect.size != engine::Vector2()) c->set_rect(rect);
        return c;
    }
};
