#include "tests/game/ui/ui_fixture.hpp"
