#pragma once
#include "engine/gui/container.hpp"

namespace engine {

// Keeps every child at its minimum size, centred (whole pixels).
class CenterContainer : public Container {
    VCLASS(CenterContainer, Container)
public:
    CenterContainer() { set_name("CenterContainer"); }
    static void bind(ClassBuilder<CenterContainer>& b);
    bool is_using_top_left() const { return use_top_left_; }
    // Centres the children on the container's top-left corner instead.
    void set_use_top_left(bool on);
    Vector2 _get_minimum_size() const override;

protected:
    void _sort_children() override;

private:
    bool use_top_left_ = false;
};

}  // namespace engine
