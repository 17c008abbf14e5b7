#pragma once
#include <string>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/scene/task.hpp"

namespace engine {
class AnimationPlayer;
class Control;
class InputEvent;
}  // namespace engine

namespace game {

// The base of the list screens that an owner in the world opens (shops, the letter list, the
// compendium): a canvas layer placed as a child of its owner, with a scrollable column of rows
// (List), an Exit button and the animations "show" and "hide". It builds its rows once the
// owner is ready, opens on activate(caller), and says item_list_closed when it has closed.
//
// Its input hook runs from the opening to deactivate(). Being in the world it hears an event
// before the UI's text overlay does, so it ignores everything while the overlay is visible.
// It consumes only its closing event: a released "menu", "map" or "ui_cancel".
class ITEM_LIST : public engine::CanvasLayer {
    VCLASS(ITEM_LIST, engine::CanvasLayer)
public:
    static constexpr const char* ITEM_LIST_CLOSED = "item_list_closed";
    static constexpr const char* TYPE_RECIPES = "Recipes";
    static constexpr const char* TYPE_ABILITY = "Ability";
    static constexpr const char* TYPE_GIFTS = "Gifts";
    static constexpr const char* TYPE_OBJECT = "Object";
    static constexpr const char* ROOT = "Control";
    static constexpr const char* LIST = "Control/Scroll/Menu";
    static constexpr const char* EXIT = "Control/Exit";
    static constexpr const char* ANIMATION = "AnimationPlayer";
    static constexpr const char* SOUND_CLOSE = "sounds/shopkeeper_close.wav";
    static constexpr const char* SOUND_OPEN = "sounds/shopkeeper_open.wav";

    static void bind(engine::ClassBuilder<ITEM_LIST>& b);
    void _ready() override;
    void _input(const engine::InputEvent& event) override;

    virtual void _on_config_changed() {}
    virtual void self_unhandled_input(const engine::InputEvent&, engine::Node* = nullptr) {}
    void _on_Exit_pressed() { deactivate(); }
    virtual void activate(engine::Node* caller);
    void deactivate();
    virtual void add_items() {}
    virtual void setup_item_list();
    int get_number_of_items() const;
    bool is_open() const { return open_; }
    void set_open(bool on) { open_ = on; }

    engine::Node* get_list() const { return get_node_or_null(LIST); }

protected:
    void remove_rows();
    void play(const char* animation);
    void set_exit_text();
    engine::Control* root() const;

private:
    engine::Task<void> build_when_owner_ready();
    bool open_ = false;
};

}  // namespace game
