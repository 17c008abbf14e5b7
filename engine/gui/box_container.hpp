#pragma once
#include "engine/gui/container.hpp"

namespace engine {

// Places children in a row (HBoxContainer) or a column (VBoxContainer), each at its minimum
// length, with "separation" pixels between them. Children flagged SIZE_EXPAND share the room
// left over by their stretch ratios; `alignment` places the whole row when nobody expands.
class BoxContainer : public Container {
    VCLASS(BoxContainer, Container)
public:
    enum class Alignment { BEGIN = 0, CENTER = 1, END = 2 };
    explicit BoxContainer(bool vertical = false);
    static void bind(ClassBuilder<BoxContainer>& b);

    bool is_vertical() const { return vertical_; }
    Alignment get_alignment() const { return alignment_; }
    void set_alignment(Alignment a);

    Vector2 _get_minimum_size() const override;

protected:
    void _sort_children() override;

private:
    bool vertical_;
    Alignment alignment_ = Alignment::BEGIN;
};

class VBoxContainer : public BoxContainer {
    VCLASS(VBoxContainer, BoxContainer)
public:
    VBoxContainer() : BoxContainer(true) { set_name("VBoxContainer"); }
};

class HBoxContainer : public BoxContainer {
    VCLASS(HBoxContainer, BoxContainer)
public:
    HBoxContainer() : BoxContainer(false) { set_name("HBoxContainer"); }
};

}  // namespace engine
