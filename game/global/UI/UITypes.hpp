#pragma once

namespace game {

// Registers the classes of the interface screens with the class registry. Idempotent.
void register_ui_types();

}  // namespace game
