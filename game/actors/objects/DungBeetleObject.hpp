#pragma once
#include <string>

#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

class TRIGGER;

// A lost dung beetle, to be carried to its king's throne. It can be picked up only after the
// protagonist has talked to it (its `DialogTrigger`, given `dialogid`), which also outlines it;
// it is never packed, and it is gone once "dung_cleared" is set.
class DungBeetleObject : public GRABBABLE {
    VCLASS(DungBeetleObject, GRABBABLE)
public:
    static constexpr const char* DONE_QUEST = "dung_cleared";
    static void bind(engine::ClassBuilder<DungBeetleObject>& b);
    void self_ready() override;
    // After the talk: grabbable (its next drop's idle() keeps it so) and outlined.
    void _on_DialogTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);

    std::string dialogid;
};

}  // namespace game
