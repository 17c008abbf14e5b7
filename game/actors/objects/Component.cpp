/*
 * Turns a scene name into one of three version numbers, which then picks the sprite frame, the
 * text keys and the icon cell. Once the item is ready, each physics step passes that number to the
 * socket code. Saving stores it as a one-element array, and loading goes back through set_version,
 * so the picture follows the restored number.
 */
#include "game/actors/objects/Component.hpp"

#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/PickupCeremony.hpp"
#include "game/actors/objects/SOCKET.hpp"

namespace game {

VREGISTER(Component)

void Component::bind(engine::ClassBuilder<Component>& b) {
    b.property("version", &Component::get_version, &Component::set_version);
}

Component::Versions Component::version_of_scene(const std::string& base_name) {
    if (base_name == "ComponentFire") return FIRE;
    if (base_name == "ComponentCog") return COG;
    return FLOPPY;
}

void Component::set_version(int64_t v) {
    version = v;
    // The number is kept even if there is no sprite or the sheet has no such column: with three
    // columns, 2 changes the frame, while 3 leaves the old one showing.
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite"); sprite && v >= 0 && v < sprite->get_hframes())
        sprite->set_frame(int(v));
}

void Component::self_ready() {
    type = COMPONENT;
    set_version(version_of_scene(get_object_name()));
    if (save_section("quests").has(DONE_QUEST)) queue_free();
}

void Component::self_physics_process(double delta) { SOCKET::plug_step(*this, RAY_SIZE, delta, &version); }

engine::Array Component::get_save_parameters() const {
    engine::Array a;
    a.push_back(version);
    return a;
}

void Component::set_save_parameters(const engine::Array& parameters) {
    // An empty array keeps the current version.
    if (parameters.size() > 0) set_version(parameters[0].to_int());
}

std::string Component::text_key() const {
    // The compendium asks an instance that never became ready: its scene names its version.
    const int64_t v = is_inside_tree() ? version : int64_t(version_of_scene(get_object_name()));
    switch (v) {
        case FIRE: return "COMPONENT_FIRE";
        case COG: return "COMPONENT_COG";
        default: return "COMPONENT_FLOPPY";
    }
}

std::string Component::get_description() const {
    const std::string key = text_key();
    // The second key is built from the first: COMPONENT_COG also needs a COMPONENT_COG_DESC entry.
    return engine::TranslationServer::tr(key) + "\n\n" + engine::TranslationServer::tr(key + "_DESC");
}

std::shared_ptr<engine::Texture> Component::get_atlas_from_sprite() const {
    auto* sprite = get_node_as<engine::Sprite>("Sprite");
    const std::shared_ptr<engine::Texture> sheet = sprite ? sprite->get_texture() : nullptr;
    if (!sheet) return nullptr;
    const int64_t v = is_inside_tree() ? version : int64_t(version_of_scene(get_object_name()));
    // COG is 2, so its cell starts at x = 24 * 2 = 48.
    return std::make_shared<engine::AtlasTexture>(sheet, engine::Rect2(CELL_STEP * double(v), 0, ICON_W, ICON_H));
}

}  // namespace game
