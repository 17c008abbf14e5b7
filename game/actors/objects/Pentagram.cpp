/*
 * Sets the plug's type and, once planted, draws it behind its parent.
 */
#include "game/actors/objects/Pentagram.hpp"

namespace game {

VREGISTER(Pentagram)

void Pentagram::self_ready() { type = PENTAGRAM; }

void Pentagram::set_planted(SOCKET* socket) {
    PLUG::set_planted(socket);
    set_draw_behind_parent(true);
}

}  // namespace game
