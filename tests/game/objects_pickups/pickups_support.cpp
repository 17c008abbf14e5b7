/*
 * Implements the fixture's helpers, which build scenes into the test room and play the user
 * whenever a ceremony opens a screen. The constructor adds the player's screens and subscribes to
 * completed saves, and the remaining helpers read those screens and the save data on demand.
 */
#include "engine/canvas/node2d.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "game/global/UIInterface.hpp"
#include "tests/game/objects_pickups/pickups_fixture.hpp"

PickupsFixture::PickupsFixture() {
    game::UIInterface::get().add_player_ui_entites();
    game::Save::get().connect_fn("save_completed", nullptr, [this](const engine::Variant*, int) { ++saves; });
}

// A save may still be on its way to disk, so the writes are awaited before the counter is read.
int PickupsFixture::landed_saves() {
    game::Save::get().wait_for_writes();
    return saves;
}

engine::Node* PickupsFixture::add_room(const std::string& name) {
    auto r = std::make_unique<engine::Node2D>();
    r->set_name(name);
    auto fg = std::make_unique<engine::Node2D>();
    fg->set_name("Foreground");
    // The returned pointer doesn't own the foreground: the new room does, and the fixture's room
    // owns that one in turn.
    engine::Node* foreground = r->add_child(std::move(fg));
    room()->add_child(std::move(r));
    return foreground;
}

engine::Node* PickupsFixture::place(const std::string& scene, engine::Vector2 at, const engine::Dictionary& props,
                                    engine::Node* parent) {
    auto packed = engine::PackedScene::load(scene);
    if (!packed) {
        ADD_FAILURE() << "no scene " << scene;
        return nullptr;
    }
    std::unique_ptr<engine::Node> node = packed->instance();
    // Properties go in before add_child, so that code running when the node enters the room
    // already sees them.
    for (const engine::Variant& key : props.keys()) node->set(key.to_string(), props.get(key, {}));
    if (auto* n2d = dynamic_cast<engine::Node2D*>(node.get())) n2d->set_position(at);
    return (parent ? parent : room())->add_child(std::move(node));
}

engine::Node* PickupsFixture::overlay() { return game::UIInterface::get().TextOverlay(); }
engine::Node* PickupsFixture::speech() { return game::UIInterface::get().Speech(); }

// Watches the object through a handle, which turns null once it is freed; a raw pointer would
// dangle. `limit` counts passes of the loop, not frames, since a pass that answers a dialog steps
// several.
bool PickupsFixture::run_until_freed(engine::Node* object, int limit) {
    engine::Handle<engine::Node> watched(object);
    for (int i = 0; i < limit && watched.get(); ++i) {
        auto* text = dynamic_cast<game::TEXT_OVERLAY*>(overlay());
        if (text && text->is_open()) {
            // The text is read before the overlay is closed, so the last one shown stays available
            // to the test.
            if (auto* label = text->get_node_as<engine::RichTextLabel>("Text")) last_overlay_text = label->get_bbcode();
            ++overlays;
            tap("ui_cancel");
            continue;
        }
        if (engine::Node* s = speech(); s && s->get("is_dialog_active").to_bool()) {
            ++dialogs;
            // One line per press; the counter counts presses, so it only tells "some dialog".
            tap("ui_accept");
            step_frames(5);
            continue;
        }
        step_frames(1);
    }
    return !watched.get();
}

// A section that isn't in the save yields an empty dictionary, so lookups such as achieved()
// answer false.
engine::Dictionary PickupsFixture::section(const std::string& name) {
    return game::Save::get().SAVEDATA.get(name, engine::Dictionary()).to_dictionary();
}

bool PickupsFixture::achieved(const std::string& id) { return section("achievements").has(id); }
