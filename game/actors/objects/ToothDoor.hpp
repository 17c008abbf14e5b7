#pragma once
#include <string>

#include "game/actors/objects/GATE.hpp"

namespace game {

// A door that opens on one story event, `trigger_event`, which is also its key in
// SAVEDATA["objects"]. It records the key but does not save: whoever fired the event saves
// afterwards. A door without an event never opens from the save and never records anything.
class ToothDoor : public GATE {
    VCLASS(ToothDoor, GATE)
public:
    static constexpr int OPEN_FRAME = 5;
    static void bind(engine::ClassBuilder<ToothDoor>& b);
    // Shows the exported state, connects to the story events, and plays "open" when the key is
    // already saved.
    void _ready() override;
    void _activate_event(const std::string& event_name, const engine::Variant& args = {});

    std::string trigger_event;
};

}  // namespace game
