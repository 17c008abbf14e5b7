#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/core/vector2.hpp"

namespace engine {
class Control;
}

namespace game {

class GRABBABLE;

// The backpack's quick-select ring (node QuickSelect of the HUD): one button per kind of packed
// object, arranged in a ring around the protagonist while the tree is hard-paused. The objects
// live inside their buttons while packed; a container's children are its objects, oldest first,
// then the count badge "Circle", always last. Only the first object shows; the badge shows the
// count and hides while the container holds one.
//
// The selection (current_container) outlives closing, so "ui_next", "ui_previous" and the
// quick grab work with the ring closed. Once "BANSHEESTREAK" is owned the ring also holds the
// light switch, a container without objects that toggles her light.
//
// Order: the ring's "show" and "hide" animations end with a call of _set_container_focus(),
// which gives the selected container the focus once the ring has appeared and releases it
// once the ring has gone; nothing else calls it.
class HudQuickSelect : public engine::Node2D {
    VCLASS(HudQuickSelect, engine::Node2D)
public:
    // Kinds taken first, in ring order, when nothing is selected.
    static constexpr std::array<const char*, 11> ATTACK_ITEMS = {
        "ItemProp",    "StonesSoul",   "FlockOfLaughter", "Antler",   "InfiniteBranch", "TitansEye",
        "WhiteDwarf",  "HoneyDroplet", "DungBall",        "ItemProb", "DeadWisp"};
    static constexpr engine::Vector2 WINDOW_SIZE{384, 216};
    // Where an object sits in its container.
    static constexpr engine::Vector2 OBJECT_POSITION{10, 32};
    static constexpr const char* BADGE = "Circle";
    static constexpr const char* BADGE_TEXT = "Circle/Amount";
    static constexpr const char* CONTAINERS = "Containers";
    static constexpr const char* DRAW = "Draw";
    static constexpr const char* RETIRED = "EmptiedContainer";

    HudQuickSelect();
    static void bind(engine::ClassBuilder<HudQuickSelect>& b);
    void _ready() override;
    // Turns the ring so the selected container comes to the top.
    void _process(double delta) override;

    // --- the ring's geometry
    // n × 2.5 + 20 px.
    static double ring_radius(int containers);
    // The ring's centre for a caller at `screen_position`: whole on screen, then 4 px up.
    static engine::Vector2 ring_center(engine::Vector2 screen_position, double radius);
    // The part of the remaining angle a frame of `delta` seconds turns: ten times the angle per
    // second, at most all of it, so a long frame lands on the top instead of overshooting.
    static double turn_factor(double delta);

    void activate(engine::Node* caller);
    void deactivate();
    bool is_open() const { return open_; }

    // Packs an object: a new container for a new kind, else into the kind's container (hidden
    // behind the first). An object in the tree moves in; one outside it comes with `owned`.
    void add_object(GRABBABLE* object, std::unique_ptr<GRABBABLE> owned);
    // Takes the chosen container's first object out (it moves to the HUD until it is handed
    // over) and returns it; null when nothing is chosen, or when the light switch is (which
    // emits the HUD's light_changed).
    GRABBABLE* get_object();
    void set_next_item();
    void set_previous_item();
    void add_light_switch();
    void _set_container_focus();
    // Brings containers and badges in line with what they hold (after an object was freed by
    // someone else).
    void refresh();

    // The containers in ring order, those being freed left out.
    std::vector<engine::Control*> containers() const;
    engine::Control* container(const std::string& name) const;
    engine::Control* selected() const { return container(current_container); }
    // The objects of a container, oldest first.
    static std::vector<GRABBABLE*> objects_of(const engine::Control* container);
    // A container's centre relative to the ring.
    static engine::Vector2 center_of(const engine::Control* container);
    static void set_center(engine::Control* container, engine::Vector2 center);

    double distance_from_center = 50;
    std::string current_container;
    engine::Handle<engine::Control> light_switch;

private:
    void arrange();
    void select(engine::Control* container);
    void clear_selection();
    void on_container_focus(engine::Control* container);
    engine::Control* append_container(std::unique_ptr<engine::Node> node, const std::string& name);
    void retire(engine::Control* container);
    void update_badge(engine::Control* container);
    void play_sound(const char* name);
    engine::Node* containers_node() const { return get_node_or_null(CONTAINERS); }

    bool open_ = false;
};

}  // namespace game
