/*
 * Picks one kind of item by weighted chance and throws it into the world's foreground. drop sums
 * the weights in drops, draws a number, finds the matching entry and creates one or more pieces of
 * the scene named by that key. The save's colour switches alter the odds through effective_weight
 * and the number of ingredient pieces. Each key other than NOTHING must therefore match a scene
 * under OBJECT_PREFIX.
 */
#include "game/actors/objects/DropEmitter.hpp"

#include <numbers>

#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/global/Save.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

using engine::Vector2;

VREGISTER(DropEmitter)

void DropEmitter::bind(engine::ClassBuilder<DropEmitter>& b) {
    b.field("drops", &DropEmitter::drops);
    b.field("disabled", &DropEmitter::disabled);
    b.method("drop", &DropEmitter::drop_bound, {Vector2(0, 1)});
}

DropEmitter::DropEmitter() {
    // With these defaults the total is 3: nothing drops in two cases of three, ingredients in one.
    // The entries at 0 cannot be drawn until they are given a weight.
    drops.set(NOTHING, int64_t(2));
    drops.set(INGREDIENTS, int64_t(1));
    for (const char* name : {"StonesSoul", "TitansEye", "WitheredRose", "InfiniteBranch"}) drops.set(name, int64_t(0));
}

namespace {
// The colour switches [red, green, blue] of the save.
bool rainbow_is(int r, int g, int b) {
    Save* save = Save::try_get();
    if (!save) return false;
    const engine::Variant quests = save->SAVEDATA.get("quests", engine::Dictionary());
    const engine::Array color = quests.to_dictionary().get("rainbowcolor", engine::Array()).to_array();
    // All three switches must match exactly, so red, green and blue together do not count as
    // purple. Without a save or with a list of another length the answer is false.
    return color.size() == 3 && color[0].to_int() == r && color[1].to_int() == g && color[2].to_int() == b;
}
}  // namespace

int64_t DropEmitter::effective_weight(const std::string& name, int64_t weight, bool purple) {
    // Doubling raises the share of the special items. With nothing 2, Ingredients 1 and StonesSoul
    // 1, the stone's chance goes from 1 in 4 to 2 in 5.
    if (purple && name != NOTHING && name != INGREDIENTS) return weight * 2;
    return weight;
}

engine::Node* DropEmitter::drop(Vector2 drop_direction) {
    if (disabled) return nullptr;
    const bool purple = rainbow_is(1, 0, 1);
    int64_t total = 0;
    for (const auto& [key, weight] : drops) total += effective_weight(key.to_string(), weight.to_int(), purple);
    // An empty table or one of zeros ends here, before a draw from the range 1 to 0.
    if (total <= 0) return nullptr;

    auto& rng = engine::rng::get(RNG_PURPOSE);
    const int64_t r = rng.randi_range(1, total);
    std::string item;
    int64_t sum = 0;
    for (const auto& [key, weight] : drops) {
        // Has to add the same effective weights as the total above, or the draw could run past the
        // end. With nothing 2 and Ingredients 1, a draw of 3 passes the sum 2 and stops at 3 on
        // Ingredients.
        sum += effective_weight(key.to_string(), weight.to_int(), purple);
        if (r <= sum) {
            item = key.to_string();
            break;
        }
    }
    if (item.empty() || item == NOTHING) return nullptr;

    int count = 1;
    if (item == INGREDIENTS) {
        count = int(rng.randi_range(1, 3));
        // Blue alone doubles the pieces, giving 2, 4 or 6 instead of 1 to 3.
        if (rainbow_is(0, 0, 1)) count *= 2;
    }
    auto* foreground = WorldManager::try_get() ? WorldManager::try_get()->get_foreground() : nullptr;
    if (!foreground) {
        engine::log::error("DropEmitter " + get_name() + ": no world foreground to drop \"" + item + "\" into");
        return nullptr;
    }
    auto scene = engine::PackedScene::load(std::string(OBJECT_PREFIX) + item);
    if (!scene) {
        engine::log::error("DropEmitter " + get_name() + ": the drop \"" + item + "\" has no scene " + OBJECT_PREFIX +
                           item + "; nothing dropped");
        return nullptr;
    }
    const Vector2 dir = drop_direction.normalized();
    engine::Node* result = nullptr;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<engine::Node> node = scene->instance();
        auto* piece = dynamic_cast<engine::Node2D*>(node.get());
        if (!piece) {
            engine::log::error("DropEmitter: the scene " + std::string(OBJECT_PREFIX) + item +
                               " is broken or has no 2D root; nothing dropped");
            return result;
        }
        const double spread = rng.randf_range(-std::numbers::pi / 4, std::numbers::pi / 4);
        // Each piece gets its own direction within 45 degrees to either side, set before it enters
        // the tree; get_dropped below receives the direction without the spread.
        piece->set("direction", dir.rotated(spread));
        foreground->add_child(std::move(node));
        piece->set_global_position(get_global_position());
        if (auto* grabbable = dynamic_cast<GRABBABLE*>(piece)) {
            grabbable->get_dropped(dir);
            // The last GRABBABLE piece is returned. Pieces of another type are still placed in the
            // world, so a null result does not prove that nothing was dropped.
            result = grabbable;
        }
    }
    return result;
}

}  // namespace game
