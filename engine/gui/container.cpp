#include "engine/gui/container.hpp"

#include "engine/gui/signal_names.hpp"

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

void Container::_child_layout_changed(Control*) {
    if (sorting_) return;
    Vector2 before = get_size();
    minimum_size_changed();
    // Growing to the new minimum already sorted through the size change.
    if (get_size() == before) queue_sort();
}

}  // namespace engine
