#pragma once
#include "engine/physics/area_2d.hpp"

namespace engine {
class InputEvent;
}

namespace game {

// Base of the trigger areas that rooms, characters and set pieces react to. Scenes connect the
// area's body_entered and body_exited to _on_Trigger_body_entered and _on_Trigger_body_exited,
// and trigger_activated to handlers named _on_<Node>_trigger_activated(trigger, triggerer).
//
// Hooks, in this order: self_ready() once the trigger is ready; _on_Trigger_body_entered(body)
// and _on_Trigger_body_exited(body) as bodies come and go; enable(on) when others switch it; all
// do nothing here. self_unhandled_input(event, triggerer) is the protagonist's use of the
// nearest interaction object; only the interaction kinds answer it.
class TRIGGER : public engine::Area2D {
    VCLASS(TRIGGER, engine::Area2D)
public:
    static constexpr const char* TRIGGER_ACTIVATED = "trigger_activated";
    // Bits counted from 0: the protagonist's layer, characters, carried objects, interaction
    // objects.
    static constexpr int PLAYER_BIT = 5;
    static constexpr int NPC_BIT = 7;
    static constexpr int GRABBABLE_BIT = 10;
    static constexpr int INTERACTION_BIT = 11;

    static void bind(engine::ClassBuilder<TRIGGER>& b);
    void _ready() override;

    virtual void self_ready() {}
    virtual void _on_Trigger_body_entered(engine::Node* body) { (void)body; }
    virtual void _on_Trigger_body_exited(engine::Node* body) { (void)body; }
    virtual void enable(bool new_state) { (void)new_state; }
    virtual void self_unhandled_input(const engine::InputEvent& event, engine::Node* _triggerer = nullptr) {
        (void)event;
        (void)_triggerer;
    }

    // Emits trigger_activated(self, triggerer).
    void activate();

    bool _one_shot = false;
    engine::Handle<engine::Node> triggerer;

private:
    void body_entered_bound(engine::Node* body) { _on_Trigger_body_entered(body); }
    void body_exited_bound(engine::Node* body) { _on_Trigger_body_exited(body); }
    void enable_bound(bool on) { enable(on); }
    engine::Node* get_triggerer() const { return triggerer.get(); }
    void set_triggerer(engine::Node* n) { triggerer = n; }
};

}  // namespace game
