/*
 * Keeps a drum's sprite frame in step with its version, and its blocking in step with being
 * carried or at rest.
 */
#include "game/actors/objects/Toms.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"

namespace game {

VREGISTER(Toms)

void Toms::bind(engine::ClassBuilder<Toms>& b) {
    b.property("version", &Toms::get_version, &Toms::_change_version);
    b.method("_change_version", &Toms::_change_version);
}

void Toms::_change_version(int64_t new_version) {
    if (new_version < 0 || new_version >= VERSIONS) {
        engine::log::error("Toms " + get_name() + ": no version " + std::to_string(new_version) + "; it stays " +
                           std::to_string(version));
        return;
    }
    version = new_version;
    // A sheet with too few frames keeps its old frame although the version is stored.
    if (engine::Sprite* s = sprite(); s && version < s->get_hframes() * s->get_vframes()) s->set_frame(int(version));
}

void Toms::self_ready() {
    is_heavy = true;
    can_get_packed = false;
    // Runs the stored version through the same check again, now that the node is ready to show it.
    _change_version(version);
}

void Toms::idle() {
    GRABBABLE::idle();
    set_blocking(true);
}

void Toms::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    set_blocking(false);
}

}  // namespace game
