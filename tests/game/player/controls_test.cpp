#include "tests/game/player/player_fixture.hpp"
