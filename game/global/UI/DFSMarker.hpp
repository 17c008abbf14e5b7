#pragma once
#include "engine/core/color.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/task.hpp"

namespace engine {
class Control;
}

namespace game {

class DFS_Eyeball;

// The focus marker: a sprite beside the interface that travels to the focused control (its
// own x, the control's top), red for a "Yes" (the confirmations that delete or leave), white
// otherwise. Its sibling eyeball gets a nudge the way it moves; showing the marker wakes the
// eyeball, hiding it puts it to sleep.
class DFSMarker : public engine::Sprite {
    VCLASS(DFSMarker, engine::Sprite)
public:
    static const engine::Color COLOR_RED;  // #ff295d
    static constexpr double MOVE_TIME = 0.6;

    static void bind(engine::ClassBuilder<DFSMarker>& b);
    void _ready() override;

    void set_target(engine::Control* control);
    // Story events: "set_new_input" (a rebinding waits: red), "new_input_set" (taken: white).
    void _activate_event(const std::string& name, const engine::Variant& args);
    void _on_DFS_visibility_changed();

    DFS_Eyeball* get_eyeball() const;

private:
    engine::Task<void> move_to(engine::Handle<engine::Control> control, uint64_t serial);
    void grow();
    engine::Handle<DFS_Eyeball> eyeball_;
    uint64_t serial_ = 0;
};

}  // namespace game
