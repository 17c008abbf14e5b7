#pragma once
#include "engine/scene/task.hpp"
#include "game/actors/objects/AreaTrigger.hpp"

namespace game {

// Shows a chapter's title card once, records it in the save and goes. A chapter that needs an
// ability shows nothing until it is owned. Emits no trigger_activated.
class ChapterTrigger : public AreaTrigger {
    VCLASS(ChapterTrigger, AreaTrigger)
public:
    static constexpr double WAIT_TIME = 2.6;
    static constexpr const char* LABEL = "CanvasLayer/Label";

    static void bind(engine::ClassBuilder<ChapterTrigger>& b);

    // Hides the title; a chapter already recorded frees the trigger at the end of the frame.
    void self_ready() override;
    // One card at a time: entries while the card shows are ignored.
    void _on_Trigger_body_entered(engine::Node* body) override;

    // "FRST", "MNT", "ISL", "CR" or "EPILOGUE".
    std::string chapter = "FRST";

private:
    std::string save_key() const { return "chapter_" + chapter; }
    bool is_recorded() const;
    engine::Task<void> title_card(std::string text);
    bool showing_ = false;
};

}  // namespace game
