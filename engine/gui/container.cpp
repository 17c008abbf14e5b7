/*
 * Runs the layout cycle of controls that place their own children. A child's change reaches
 * _child_layout_changed, which remeasures the container, tells its parent and then sorts through
 * the virtual _sort_children. Requests made during a sort are dropped, and open holds put child
 * changes off until the last one is released.
 */
#include "engine/gui/container.hpp"

#include "engine/gui/signal_names.hpp"
#include "engine/scene/object_db.hpp"

namespace engine {

VREGISTER(Container)

void Container::bind(ClassBuilder<Container>& b) {
    b.method("queue_sort", &Container::queue_sort);
    b.signal(gui::signals::SORT_CHILDREN);
}

Container::Container() {
    set_name("Container");
    set_mouse_filter(MouseFilter::PASS);
}

std::vector<Control*> Container::get_layout_children() const {
    std::vector<Control*> out;
    for (const auto& child : get_children()) {
        auto* c = Control::as_control(child.get());
        if (c && c->is_visible()) out.push_back(c);
    }
    return out;
}

void Container::queue_sort() {
    // Placing a child can change its minimum size (wrapped text), which comes back here.
    if (sorting_) return;
    sorting_ = true;
    _sort_children();
    emit_signal(gui::signals::SORT_CHILDREN);
    sorting_ = false;
}

void Container::release_layout() {
    // Returns early when no hold is open, when outer holds remain, or when no child changed
    // meanwhile.
    if (holds_ == 0 || --holds_ > 0 || !held_change_) return;
    held_change_ = false;
    _child_layout_changed(nullptr);
}

Container::LayoutHold::LayoutHold(Container* c) : container_(c ? c->get_instance_id() : ObjectID{}) {
    if (c) c->hold_layout();
}

Container::LayoutHold::~LayoutHold() {
    // Looked up by id, because the container may have been freed within the scope.
    if (auto* c = dynamic_cast<Container*>(ObjectDB::get(container_))) c->release_layout();
}

void Container::_child_layout_changed(Control*) {
    if (holds_ > 0) {
        held_change_ = true;
        return;
    }
    if (sorting_) return;
    Vector2 before = get_size();
    minimum_size_changed();
    // Growing to the new minimum already sorted through the size change.
    if (get_size() == before) queue_sort();
}

}  // namespace engine
