#pragma once
#include "engine/gui/container.hpp"

namespace engine {

// Places every child over its whole area less the "margin_left/top/right/bottom" constants.
class MarginContainer : public Container {
    VCLASS(MarginContainer, Container)
public:
    MarginContainer() { set_name("MarginContainer"); }
    Vector2 _get_minimum_size() const override;

protected:
    void _sort_children() override;
};

}  // namespace engine
