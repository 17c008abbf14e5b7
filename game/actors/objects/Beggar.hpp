#pragma once
#include <string>

#include "engine/physics/static_body_2d.hpp"

namespace game {

// A quartet member disguised as a beggar; it is gone for good once the elephant's encounter
// has passed the meeting stage.
class Beggar : public engine::StaticBody2D {
    VCLASS(Beggar, engine::StaticBody2D)
public:
    static void bind(engine::ClassBuilder<Beggar>& b);
    void _ready() override;
    void _on_VisibilityNotifier2D_screen_entered();
    const std::string& get_version() const { return version; }
    void set_version(const std::string& v);
    // "QUARTET_DISGUISED_<n>", n the version's place: violinA, violinB, viola, cello.
    std::string dialog_id() const;

    std::string version = "violinA";
};

}  // namespace game
