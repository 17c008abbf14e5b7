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

    // Holds the layout while many children come or go: the container is measured and placed
    // once, when the last hold ends, rather than once for each child. Holds nest.
    void hold_layout() { ++holds_; }
    void release_layout();
    // A hold for the length of a scope; it ends safely if the container went meanwhile.
    class LayoutHold {
    public:
        explicit LayoutHold(Container* c);
        ~LayoutHold();
        LayoutHold(const LayoutHold&) = delete;
        LayoutHold& operator=(const LayoutHold&) = delete;

    private:
        ObjectID container_;
    };

protected:
    // Places the children; the container's size is already final.
    virtual void _sort_children() {}
    void _size_changed() override { queue_sort(); }
    void _child_layout_changed(Control*) override;

private:
    bool sorting_ = false;
    int holds_ = 0;
    bool held_change_ = false;  // a child's layout changed during a hold
};

}  // namespace engine
