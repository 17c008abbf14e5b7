#pragma once
#include "engine/core/error.hpp"

union SDL_Event;

namespace engine {

// The SDL device layer: turns SDL's keyboard, text, mouse, wheel, touch and game-controller
// events into our input events and queues them in Input. The window owner runs SDL's event
// pump and hands every event to sdl_handle_event(); events that are not input are ignored.
//
// Game controllers go through SDL's controller mapping database, with buttons numbered by
// position (0 bottom, 1 right, 2 left, 3 top, whatever the pad prints on them). Device ids
// are ours: a pad keeps its id while connected, a new pad takes the lowest free id, so the
// first pad connected is device 0. Rumble goes to SDL's controller rumble.

// Starts SDL's controller subsystem and installs the rumble hook. Pads already plugged in
// arrive as "added" events through the pump.
Error sdl_input_init();
// Closes the pads and stops the subsystem; Input keeps its state.
void sdl_input_shutdown();
void sdl_handle_event(const SDL_Event& event);

}  // namespace engine
