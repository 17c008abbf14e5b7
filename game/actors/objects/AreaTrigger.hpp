#pragma once
#include "game/actors/utils/TRIGGER.hpp"

namespace game {

// Fires when a body (or a carried object's area) enters. What may set it off is chosen by three
// exports, each one collision-mask bit; there is no other check of the body's kind.
class AreaTrigger : public TRIGGER {
    VCLASS(AreaTrigger, TRIGGER)
public:
    AreaTrigger();
    static void bind(engine::ClassBuilder<AreaTrigger>& b);

    // Sets the mask bits from the exports.
    void self_ready() override;
    // The body becomes the triggerer; a one-shot trigger stops monitoring at the end of the
    // frame for good; trigger_activated.
    void _on_Trigger_body_entered(engine::Node* body) override;
    // Only a carried object counts, as a body entering.
    void _on_AreaTrigger_area_entered(engine::Node* area);
    // On: the exported choice of bits again; off: none of the three.
    void enable(bool new_state) override;

    bool players = true;
    bool npcs = false;
    bool grabbables = false;

protected:
    // A one-shot trigger's end: monitoring off at the end of the frame.
    void spend_one_shot();
};

}  // namespace game
