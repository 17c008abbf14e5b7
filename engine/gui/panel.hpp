#pragma once
#include "engine/gui/control.hpp"

namespace engine {

// A plain background: draws its "panel" style box over its rectangle.
class Panel : public Control {
    VCLASS(Panel, Control)
public:
    Panel() { set_name("Panel"); }
    void _draw() override;
};

}  // namespace engine
