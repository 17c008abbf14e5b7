#pragma once

namespace engine {

// Registers every control class with the class registry, so that scene files can name them.
// The engine's start-up calls it once.
void register_gui_types();

}  // namespace engine
