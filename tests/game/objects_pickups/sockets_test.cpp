#include "game/actors/objects/Component.hpp"
#include "game/actors/objects/ComponentSocket.hpp"
#include "tests/game/objects_pickups/pickups_fixture.hpp"

// Sockets and components, on their own for now; the scenarios with her hand follow below.
