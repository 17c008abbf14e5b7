#pragma once
#include <memory>
#include <string>

#include "engine/physics/area_2d.hpp"

namespace engine {
class InputEvent;
class Texture;
}  // namespace engine

namespace game {

// Base of every carried object, an area. Joins "grabbables" once in the tree. The kinds
// extend it; what the world and the player ask of every object is here.
class GRABBABLE : public engine::Area2D {
    VCLASS(GRABBABLE, engine::Area2D)
public:
    enum Type {
        REGULAR,
        ABILITY,
        RECIPE,
        LETTER,
        GIFT,
        EYEBALL,
        COPPERBIRD,
        BALL,
        BEE,
        COMPONENT,
        PENTAGRAM,
        COMPONENTHUGE,
        DUNGBEETLE,
        GHOST,
        JAR,
        FRUIT,
        WATER,
        UPGRADE,
    };
    enum State { IDLE, GRAB, DROP, USE };
    // A dropped object slides this fast along its direction (px/s) and bounces off what a ray
    // this long ahead of it touches.
    static constexpr double DROP_SPEED = 40.0;
    static constexpr double DROP_RAY_LENGTH = 8.0;

    GRABBABLE();
    static void bind(engine::ClassBuilder<GRABBABLE>& b);

    void _enter_tree() override;
    // Slides while dropped.
    void _physics_process(double delta) override;

    // State GRAB, no longer grabbable, "grab" then "idle"; remembers the carrier when given.
    virtual void get_grabbed(engine::Node* grabber = nullptr);
    // State DROP, forgets the carrier, slides along `new_direction`.
    virtual void get_dropped(engine::Vector2 new_direction = {});
    // The carried object's answer to the player's input: the base makes its carrier drop()
    // when "interact" is released.
    virtual void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr);
    // Stores the direction normalised.
    virtual void set_direction(engine::Vector2 new_direction);
    // Outlines itself while it can be grabbed, until an area leaves it.
    virtual void highlight();
    // The values that restore the kind's own state: none for the base.
    virtual engine::Array get_save_parameters() const { return {}; }
    virtual void set_save_parameters(const engine::Array& parameters) { (void)parameters; }
    // The translation of NAME, two line breaks, the translation of NAME + "_DESC", NAME being
    // the scene file's base name in capitals. Works outside the tree.
    virtual std::string get_description() const;
    // A 20 x 20 picture cut around the centre of the child Sprite's image (null without one).
    // Works outside the tree.
    virtual std::shared_ptr<engine::Texture> get_atlas_from_sprite() const;
    static constexpr double ATLAS_SIZE = 20;
    // The scene file's base name ("StonesSoul" of "actors/objects/StonesSoul").
    std::string get_object_name() const;

    Type type = REGULAR;
    State state = IDLE;
    bool can_get_grabbed = true;
    bool can_get_packed = true;
    bool is_heavy = false;
    int grabbable_uses = 1;
    engine::Vector2 direction;
    engine::Handle<engine::Node> _grabbed_by;

private:
    void play_animation(const char* name, const char* queued = nullptr);
    void on_area_exited(engine::Node* area);
    int64_t get_type() const { return type; }
    void set_type(int64_t t) { type = Type(t); }
    int64_t get_state() const { return state; }
    void set_state(int64_t s) { state = State(s); }
    void get_grabbed_bound(engine::Node* g) { get_grabbed(g); }
    void get_dropped_bound(engine::Vector2 d) { get_dropped(d); }
    void set_direction_bound(engine::Vector2 d) { set_direction(d); }
    engine::Array get_save_parameters_bound() const { return get_save_parameters(); }
    void set_save_parameters_bound(engine::Array p) { set_save_parameters(p); }
    std::string get_description_bound() const { return get_description(); }
    std::shared_ptr<engine::Texture> get_atlas_bound() const { return get_atlas_from_sprite(); }
    bool highlighted_ = false;
};

}  // namespace game
