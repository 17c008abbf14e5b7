#pragma once
#include "engine/scene/task.hpp"
#include "game/actors/utils/TRIGGER.hpp"

namespace game {

class InfoBubble;

// What the protagonist uses by releasing "interact" beside it, with a hint bubble that shows
// the prompt while she stands close. On while its layer bit 11 and mask bit 5 are set; the
// scene chooses the start state.
class InteractionTrigger : public TRIGGER {
    VCLASS(InteractionTrigger, TRIGGER)
public:
    static constexpr const char* BUBBLE = "InfoBubble";
    static constexpr double REOPEN_DELAY = 1.0;

    static void bind(engine::ClassBuilder<InteractionTrigger>& b);

    // The body becomes the triggerer and the bubble opens on the "interact" prompt.
    void _on_Trigger_body_entered(engine::Node* body) override;
    // While on: the bubble shows, closed.
    void _on_Trigger_body_exited(engine::Node* body) override;
    // A release of "interact" or "ui_accept" uses the trigger; a given triggerer replaces the
    // stored one. Her input routing calls it on the nearest interaction object, ahead of a held
    // object.
    void self_unhandled_input(const engine::InputEvent& event, engine::Node* _triggerer = nullptr) override;
    // Layer bit 11 and mask bit 5 together; the bubble shown or hidden.
    void enable(bool new_state) override;

    InfoBubble* Bubble() const;

protected:
    // trigger_activated; then a one-shot switches itself off, any other closes its bubble and
    // opens it again a second later if a body is still inside (usable all the while).
    virtual void _interact();

private:
    engine::Task<void> reopen_bubble();
};

}  // namespace game
