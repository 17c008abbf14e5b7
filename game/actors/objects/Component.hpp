#pragma once
#include <memory>
#include <string>

#include "game/actors/objects/PLUG.hpp"

namespace game {

// A component of the quest machine (scenes actors/objects/ComponentFire, ComponentFloppy and
// ComponentCog), a plug for the component socket of its own version. Its version comes from
// its scene's name; it is gone for good once the machine is activated ("dfs_activated").
class Component : public PLUG {
    VCLASS(Component, PLUG)
public:
    enum Versions { FIRE, FLOPPY, COG };
    static constexpr const char* DONE_QUEST = "dfs_activated";
    // The sheet's cells are 24 px apart; the icon is 20 x 16.
    static constexpr double CELL_STEP = 24, ICON_W = 20, ICON_H = 16;

    static void bind(engine::ClassBuilder<Component>& b);
    // Type COMPONENT, the version from the scene name, the sprite frame; frees itself once
    // the machine is activated.
    virtual void self_ready() override;
    // The plug's step; carried, it lights up a socket of its type and version only.
    void self_physics_process(double delta) override;

    engine::Array get_save_parameters() const override;
    void set_save_parameters(const engine::Array& parameters) override;
    std::string get_description() const override;
    std::shared_ptr<engine::Texture> get_atlas_from_sprite() const override;

    // "ComponentFire" gives FIRE, "ComponentCog" COG, anything else FLOPPY.
    static Versions version_of_scene(const std::string& base_name);
    // COMPONENT_FIRE, COMPONENT_FLOPPY, COMPONENT_COG.
    virtual std::string text_key() const;
    int64_t get_version() const { return version; }
    // Also the sprite's frame.
    void set_version(int64_t v);

    int64_t version = FLOPPY;
};

}  // namespace game
