/*
 * Sets up a bone that is too heavy to pack, swaps its picture by version number and lets it stop
 * blocking when lifted.
 */
#include "game/actors/objects/BoneHeavy.hpp"

#include <iterator>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"

namespace game {

VREGISTER(BoneHeavy)

void BoneHeavy::bind(engine::ClassBuilder<BoneHeavy>& b) {
    b.property("version", &BoneHeavy::get_version, &BoneHeavy::_change_version);
    b.method("_change_version", &BoneHeavy::_change_version);
}

void BoneHeavy::_change_version(int64_t new_version) {
    // The range is checked before storing, so version remains a valid index into TEXTURES.
    if (new_version < 0 || new_version >= int64_t(std::size(TEXTURES))) {
        engine::log::error("BoneHeavy " + get_name() + ": no version " + std::to_string(new_version) + "; it stays " +
                           std::to_string(version));
        return;
    }
    version = new_version;
    // A missing sprite skips only the picture; the version is already stored.
    if (engine::Sprite* s = sprite()) s->set_texture_path(TEXTURES[version]);
}

void BoneHeavy::self_ready() {
    is_heavy = true;
    can_get_packed = false;
}

void BoneHeavy::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    set_blocking(false);
}

}  // namespace game
