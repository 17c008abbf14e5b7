#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "tests/game/ui_menus/menus_fixture.hpp"

void StandInPickup::bind(engine::ClassBuilder<StandInPickup>& b) {
    b.field("recipe", &StandInPickup::recipe);
    b.field("ability", &StandInPickup::ability);
    b.field("version", &StandInPickup::version);
}
VREGISTER(StandInPickup)

void StandInMerchant::_ready() {
    shop = get_node_as<game::Shop>("Shop");
    shop->shop_id = id;
    shop->connect_fn(game::Shop::ITEM_PURCHASED, this, [this](const engine::Variant* args, int) {
        auto* item = dynamic_cast<engine::Node*>(args[0].to_object());
        // The unique_ptr takes over the raw node and add_child passes it to the tree, so the list
        // holds borrowed pointers.
        bought.push_back(add_child(std::unique_ptr<engine::Node>(item)));
    });
    shop->connect_fn(game::ITEM_LIST::ITEM_LIST_CLOSED, this, [this](const engine::Variant*, int) { ++closed; });
}
VREGISTER(StandInMerchant)

void StandInRoomLimits::_process(double delta) {
    const std::string room = map->get_room_name_from_position(hero->get_global_position());
    if (room.empty()) return;
    if (visited.empty() || visited.back() != room) {
        // A room entered again is listed again: A, B, A gives three entries.
        visited.push_back(room);
        in_room = 0;
    }
    // With a delay of 0 the limits are set in the very frame of entry.
    if ((in_room += delta) < delay) return;
    const engine::Rect2 r = map->get_room_map_rect(room);
    const engine::Vector2 a = game::MAP::map_to_world(r.position), b = game::MAP::map_to_world(r.position + r.size);
    camera->set_limits(engine::Array{a.x, a.y, b.x, b.y});
}
VREGISTER(StandInRoomLimits)
