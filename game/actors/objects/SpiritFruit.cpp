/*
 * Gives a grabbable its fruit identity and keeps duplicates out of the world. The scene's base
 * name is looked up in SCENES, and the index found serves as enum value, sprite frame, atlas
 * column and description index, so those tables and the enum must keep the same order. Readying
 * starts a delayed check that may free the fruit. Saving stores the index as the one parameter,
 * and loading sends it through the range check in set_fruit().
 */
#include "game/actors/objects/SpiritFruit.hpp"

#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(FRUIT)

void FRUIT::bind(engine::ClassBuilder<FRUIT>& b) {
    b.property("fruit", &FRUIT::get_fruit, &FRUIT::set_fruit);
    b.method("smash", &FRUIT::smash);
    b.method("spawn", &FRUIT::spawn);
}

int FRUIT::fruit_of_scene(const std::string& base_name) {
    for (int i = 0; i < FRUIT_COUNT; ++i)
        if (base_name == SCENES[i]) return i;
    return -1;
}

void FRUIT::set_fruit(int64_t f) {
    // Valid values are 0 to 4; anything else is logged and the present fruit kept, as the value is
    // used to index the tables.
    if (f < 0 || f >= FRUIT_COUNT) {
        engine::log::error("FRUIT " + get_name() + ": no fruit " + std::to_string(f) + "; it stays " + SCENES[fruit]);
        return;
    }
    fruit = Fruits(f);
}

void FRUIT::self_ready() {
    type = GrabbableTypes::FRUIT;
    const int from_scene = fruit_of_scene(get_object_name());
    if (from_scene >= 0) fruit = Fruits(from_scene);
    else engine::log::error("FRUIT " + get_name() + ": scene " + get_filename() + " names no fruit; it is a banana");
    // The frame is set if the sheet has that many: a 5 by 1 sheet takes fruits 0 to 4, a
    // single-frame sprite just 0.
    if (engine::Sprite* s = sprite(); s && fruit < s->get_hframes() * s->get_vframes()) s->set_frame(fruit);
    start(check_unique());
}

engine::Task<void> FRUIT::check_unique() {
    // A room moves its objects into the world foreground after they are ready.
    co_await engine::wait_frames(1);
    // A fruit that is not lying in the world, such as a carried one, never frees itself here.
    if (!lies_in_world()) co_return;
    engine::SceneTree* tree = get_tree();
    if (!tree) co_return;
    for (engine::Node* node : tree->get_nodes_in_group(world_names::GROUP_GRABBABLES)) {
        auto* other = dynamic_cast<FRUIT*>(node);
        if (!other || other->type != GrabbableTypes::FRUIT || other->fruit != fruit) continue;
        if (gives_way_to(*other)) {
            // Ends at the first copy that takes precedence; a single free request is enough.
            queue_free();
            co_return;
        }
    }
    if (fruit == CARROT) {
        const engine::Variant hare = quest("hare");
        // The quest value may be missing or of another kind, so it is tested for being a number
        // before it is compared.
        if (hare.is_num() && hare.to_int() == HARE_SAVED) queue_free();
    }
}

std::shared_ptr<engine::Texture> FRUIT::get_atlas_from_sprite() const {
    const int f = fruit_of_scene(get_object_name());
    engine::Sprite* s = sprite();
    if (f < 0 || !s || !s->get_texture()) return GRABBABLE::get_atlas_from_sprite();
    // Cuts the 20 px picture out of its 30 px cell with a margin of 5: WORM is 3, so x starts at
    // 30 * 3 + 5 = 95.
    return std::make_shared<engine::AtlasTexture>(s->get_texture(), engine::Rect2(30.0 * f + 5, 5, 20, 20));
}

std::string FRUIT::get_description() const {
    const int f = fruit_of_scene(get_object_name());
    if (f < 0) return GRABBABLE::get_description();
    // The table entry is the title's translation key, and the same key with _DESC gives the text
    // below it.
    const std::string key = DESCRIPTIONS[f];
    return engine::TranslationServer::tr(key) + "\n\n" + engine::TranslationServer::tr(key + "_DESC");
}

engine::Array FRUIT::get_save_parameters() const { return engine::Array{int64_t(fruit)}; }

void FRUIT::set_save_parameters(const engine::Array& parameters) {
    // An empty list leaves the fruit as it is, and a non-number is logged and ignored.
    if (parameters.empty()) return;
    if (!parameters[0].is_num()) {
        engine::log::error("FRUIT " + get_name() + ": saved fruit " + parameters[0].to_string() + " is no number");
        return;
    }
    set_fruit(parameters[0].to_int());
}

void FRUIT::smash() { start(smash_after_drop()); }

void FRUIT::spawn() { play_animation("spawn", "idle"); }

}  // namespace game
