#include "tests/game/ui/stand_ins.hpp"

VREGISTER(StandInSkip)
VREGISTER(Talker)
VREGISTER(StandInPlayer)
VREGISTER(StandInWorldManager)
