#pragma once
#include "engine/gui/container.hpp"

namespace engine {

// Draws its "panel" style box and places every child inside the box's content margins.
class PanelContainer : public Container {
    VCLASS(PanelContainer, Container)
public:
    PanelContainer();
    Vector2 _get_minimum_size() const override;
    void _draw() override;

protected:
    void _sort_children() override;
};

}  // namespace engine
