#pragma once
#include <vector>

#include "engine/gui/control.hpp"

namespace engine {

// A control that places its child controls itself. It sorts them again whenever its size
// changes or a child's minimum size, visibility or size flags change, and passes its own new
// minimum size up. Hidden children take no room.
class Container : public Control {
    VCLASS(Container, Control)
public:
    Container();
    static void bind(ClassBuilder<Container>& b);

    // Places the children now.
    void queue_sort();
    // Child controls that take part in the layout (visible ones).
    std::vector<Control*> get_layout_children() const;

protected:
    // Places the children; the container's size is already final.
    virtual void _sort_children() {}
    void _size_changed() override { queue_sort(); }
    void _child_layout_changed(Control*) override;

private:
    bool sorting_ = false;
};

}  // namespace engine
