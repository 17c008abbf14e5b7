#include "engine/gui/panel.hpp"

namespace engine {

VREGISTER(Panel)

}  // namespace engine
