/*
 * Keeps the state a canvas item is drawn with and works out what it takes from its parents:
 * visibility, z, material and transform are found by walking up the chain when asked, not stored.
 * Drawing is deferred: update() sets a flag, ensure_drawn() later runs redraw(), and only during
 * that call do the draw_* methods pass their shapes to the item's ItemDrawing. Changes that could
 * bring a passed-over item back into the renderer's walk go through canvas_walk_changed(), which
 * marks the caches above it stale.
 */
#include "engine/canvas/canvas_item.hpp"

#include <algorithm>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/signal_names.hpp"
#include "engine/core/log.hpp"

namespace engine {

VREGISTER(CanvasItem)

CanvasItem::CanvasItem() = default;

void CanvasItem::bind(ClassBuilder<CanvasItem>& b) {
    b.property("visible", &CanvasItem::is_visible, &CanvasItem::set_visible);
    b.property("modulate", &CanvasItem::get_modulate, &CanvasItem::set_modulate);
    b.property("self_modulate", &CanvasItem::get_self_modulate, &CanvasItem::set_self_modulate);
    b.property("z_index", &CanvasItem::get_z_index, &CanvasItem::set_z_index);
    b.property("z_as_relative", &CanvasItem::is_z_relative, &CanvasItem::set_z_as_relative);
    b.property("show_behind_parent", &CanvasItem::is_draw_behind_parent_enabled, &CanvasItem::set_draw_behind_parent);
    b.property("light_mask", &CanvasItem::get_light_mask, &CanvasItem::set_light_mask);
    // Goes through the converting pair rather than set_material(), because a property carries a
    // general resource and only the canvas server can turn that into a ShaderMaterial.
    b.property("material", &CanvasItem::get_material_resource, &CanvasItem::set_material_resource);
    b.property("use_parent_material", &CanvasItem::get_use_parent_material, &CanvasItem::set_use_parent_material);
    b.property("toplevel", &CanvasItem::is_set_as_toplevel, &CanvasItem::set_as_toplevel);
    b.method("show", &CanvasItem::show);
    b.method("hide", &CanvasItem::hide);
    b.method("update", &CanvasItem::update);
    b.method("is_visible_in_tree", &CanvasItem::is_visible_in_tree);
    b.method("set_as_toplevel", &CanvasItem::set_as_toplevel);
    b.method("get_global_mouse_position", &CanvasItem::get_global_mouse_position);
    b.method("get_viewport_rect", &CanvasItem::get_viewport_rect);
    b.signal(canvas::signals::VISIBILITY_CHANGED);
    b.signal(canvas::signals::DRAW);
}

void CanvasItem::set_visible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    // The walk passes over hidden items; a shown one must be visited again.
    if (v && !walk_.included) canvas_walk_changed(this);
    if (!is_inside_tree()) return;
    // Descendants that are visible themselves change with it; hidden ones stay hidden.
    CanvasItem* parent = get_parent_item();
    if (!parent || parent->is_visible_in_tree()) propagate_visibility_changed();
}

// Tells the item first, then its direct canvas item children, and so on down. A hidden child ends
// its branch, since nothing below it changed; a plain Node or a layer ends it too, as visibility
// starts afresh there.
void CanvasItem::propagate_visibility_changed() {
    _visibility_changed();
    emit_signal(canvas::signals::VISIBILITY_CHANGED);
    for (const auto& child : get_children()) {
        auto* ci = dynamic_cast<CanvasItem*>(child.get());
        if (ci && ci->visible_) ci->propagate_visibility_changed();
    }
}

// The item chain stops at a plain Node, but the search for a layer does not, so an item below a
// plain Node still goes dark with its CanvasLayer.
bool CanvasItem::is_visible_in_tree() const {
    for (const CanvasItem* c = this; c; c = c->get_parent_item())
        if (!c->visible_) return false;
    if (const CanvasLayer* layer = get_canvas_layer_node()) return layer->is_visible();
    return true;
}

void CanvasItem::set_z_index(int z) {
    if (z < Z_MIN || z > Z_MAX)
        log::warning("z_index " + std::to_string(z) + " of " + get_name() + " is clamped to the range -4096..4096");
    z_index_ = std::clamp(z, Z_MIN, Z_MAX);
}

// The sum is clamped at each level, not just at the end: a parent at 4000 with a child of 200
// gives 4096, and a grandchild of -100 then gets 3996, not 4100.
int CanvasItem::get_effective_z() const {
    int z = z_index_;
    if (z_as_relative_)
        if (CanvasItem* p = get_parent_item()) z += p->get_effective_z();
    return std::clamp(z, Z_MIN, Z_MAX);
}

// A parent that itself uses its parent's material passes the question further up. The result is
// null when the chain ends first, and the item holding the material keeps ownership.
const ShaderMaterial* CanvasItem::get_effective_material() const {
    if (use_parent_material_) {
        CanvasItem* p = get_parent_item();
        return p ? p->get_effective_material() : nullptr;
    }
    return material_.get();
}

ResourcePtr CanvasItem::get_material_resource() const {
    CanvasServer* server = CanvasServer::get_installed();
    return material_ && server ? server->material_to_resource(material_) : nullptr;
}

// Null clears the material, with or without a server. A resource that cannot be converted leaves
// the old material in place.
void CanvasItem::set_material_resource(ResourcePtr resource) {
    if (!resource) {
        material_ = nullptr;
        return;
    }
    CanvasServer* server = CanvasServer::get_installed();
    if (!server) {
        log::warning("The material of " + get_name() + " is ignored: nothing draws in this program");
        return;
    }
    auto material = server->material_from_resource(resource);
    if (!material) {
        log::error("The material of " + get_name() + " must be a ShaderMaterial, not a " + resource->resource_kind());
        return;
    }
    material_ = std::move(material);
}

// By the class infos, which name every node class and its bases, rather than by casts: both
// are asked up the whole chain of parents on every global transform.
CanvasItem* CanvasItem::get_parent_item() const {
    Node* p = get_parent();
    // _notification() sets parent_seen_ to this item, which can never be its own parent, so the
    // next call fails this test and reads both fields again. Without a parent both stay null.
    if (p != parent_seen_) {
        parent_seen_ = p;
        parent_item_ =
            p && p->get_class_info()->is_a(CanvasItem::static_class_info()) ? static_cast<CanvasItem*>(p) : nullptr;
    }
    return parent_item_;
}

// Unlike get_parent_item(), this looks past nodes of other kinds all the way to the root.
CanvasLayer* CanvasItem::get_canvas_layer_node() const {
    const ClassInfo* layer = CanvasLayer::static_class_info();
    for (Node* n = get_parent(); n; n = n->get_parent())
        if (n->get_class_info()->is_a(layer)) return static_cast<CanvasLayer*>(n);
    return nullptr;
}

// The local transform is applied first, then the parent's. Under a parent at x 100 with scale 2,
// an item at x 5 lands at x 110. The climb ends at a top-level item or a plain Node, and the
// canvas transform is not included.
Transform2D CanvasItem::get_global_transform() const {
    if (toplevel_) return get_transform();
    CanvasItem* p = get_parent_item();
    return p ? p->get_global_transform() * get_transform() : get_transform();
}

// Affects transforms only: visibility, relative z and a borrowed material still follow the parent.
void CanvasItem::set_as_toplevel(bool on) { toplevel_ = on; }

Transform2D CanvasItem::get_canvas_transform() const {
    if (CanvasLayer* l = get_canvas_layer_node()) return l->get_layer_transform();
    return CanvasServer::canvas_transform();
}

Rect2 CanvasItem::get_viewport_rect() const { return Rect2(0, 0, VIEW_WIDTH, VIEW_HEIGHT); }

// Undoes the canvas transform, so the result is in canvas coordinates, not the item's local ones.
// In a layer whose only change is an offset of (10, 0), a mouse at (50, 20) gives (40, 20).
Vector2 CanvasItem::get_global_mouse_position() const {
    return get_canvas_transform().xform_inv(CanvasServer::mouse_view_position());
}

void CanvasItem::update() {
    if (in_draw_) return;
    dirty_ = true;
    // The walk that passed over this item, having nothing to draw, must visit it again.
    if (!walk_.included) canvas_walk_changed(this);
}

ItemDrawing* CanvasItem::drawing() {
    // Drawn into from outside _draw(): the same as asking to draw.
    if (!in_draw_ && !walk_.included) canvas_walk_changed(this);
    if (!drawing_)
        if (CanvasServer* server = CanvasServer::get_installed()) drawing_ = server->make_drawing();
    return drawing_.get();
}

void CanvasItem::redraw() {
    if (ItemDrawing* d = drawing()) d->clear();
    // Covers the signal as well as _draw(), so handlers connected to it may draw too. An update()
    // made meanwhile is ignored, so drawing code cannot request itself again for each frame.
    in_draw_ = true;
    _draw();
    emit_signal(canvas::signals::DRAW);
    in_draw_ = false;
    dirty_ = false;
}

void CanvasItem::_notification(int what) {
    // A new parent may sit where an old one was freed: read it again.
    if (what == NOTIFICATION_PARENTED || what == NOTIFICATION_UNPARENTED) parent_seen_ = this;
    if (what == NOTIFICATION_ENTER_TREE) {
        // A new place: nothing is known of it yet.
        walk_.stale = true;
        walk_.included = true;
        // The walk up begins at the parent, so this item's own cache is marked separately above.
        // With included already true, the update() below does not climb a second time.
        canvas_walk_changed(this);
        update();
    } else if (what == NOTIFICATION_EXIT_TREE) {
        canvas_walk_changed(this);
    }
}

// Suppose A is visited, its child B is passed over, and C below B changes. B is marked and the
// climb goes on, because A's cache leaves B out; A is marked and ends it, as the walk already
// reaches A. Plain Nodes have no cache and are stepped over. A layer always ends the climb.
void canvas_walk_changed(Node* from) {
    const ClassInfo* item = CanvasItem::static_class_info();
    const ClassInfo* layer = CanvasLayer::static_class_info();
    for (Node* p = from->get_parent(); p; p = p->get_parent()) {
        const ClassInfo* info = p->get_class_info();
        if (info->is_a(item)) {
            CanvasWalkCache& walk = static_cast<CanvasItem*>(p)->canvas_walk();
            walk.stale = true;
            if (walk.included) return;
        } else if (info->is_a(layer)) {
            static_cast<CanvasLayer*>(p)->canvas_walk().stale = true;
            return;
        }
    }
}

namespace {
// The drawing to add to, or null when the call comes outside _draw() or nothing draws.
ItemDrawing* target(bool in_draw, CanvasItem* item) {
    if (in_draw) return item->drawing();
    // One flag for the whole program: after the first warning, stray calls from other items are
    // dropped silently.
    static bool warned = false;
    if (!warned) {
        warned = true;
        log::warning("draw_* called on " + item->get_name() + " outside _draw(): call update() and draw from _draw()");
    }
    return nullptr;
}
}  // namespace

void CanvasItem::draw_line(Vector2 from, Vector2 to, Color color, double width) {
    if (ItemDrawing* d = target(in_draw_, this)) d->draw_line(from, to, color, width);
}
void CanvasItem::draw_polyline(const std::vector<Vector2>& points, Color color, double width) {
    if (ItemDrawing* d = target(in_draw_, this)) d->draw_polyline(points, color, width, false);
}
void CanvasItem::draw_polyline_colors(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                                      double width) {
    if (ItemDrawing* d = target(in_draw_, this)) d->draw_polyline_colors(points, colors, width);
}
void CanvasItem::draw_multiline(const std::vector<Vector2>& points, Color color, double width) {
    ItemDrawing* d = target(in_draw_, this);
    if (!d) return;
    // Points are taken in pairs, so five points give two lines and the fifth is ignored. Adding to
    // i rather than subtracting from size() keeps an empty list from wrapping around.
    for (size_t i = 0; i + 1 < points.size(); i += 2) d->draw_line(points[i], points[i + 1], color, width);
}
void CanvasItem::draw_rect(Rect2 rect, Color color, bool filled, double width) {
    if (ItemDrawing* d = target(in_draw_, this)) d->draw_rect(rect, color, filled, width);
}
void CanvasItem::draw_circle(Vector2 center, double radius, Color color) {
    if (ItemDrawing* d = target(in_draw_, this)) d->draw_circle(center, radius, color);
}
void CanvasItem::draw_arc(Vector2 center, double radius, double start_angle, double end_angle, int point_count,
                          Color color, double width) {
    if (ItemDrawing* d = target(in_draw_, this))
        d->draw_arc(center, radius, start_angle, end_angle, point_count, color, width);
}
void CanvasItem::draw_colored_polygon(const std::vector<Vector2>& points, Color color) {
    if (ItemDrawing* d = target(in_draw_, this)) d->draw_colored_polygon(points, color);
}
void CanvasItem::draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                              const std::vector<Vector2>& uvs, std::shared_ptr<Texture> texture) {
    if (ItemDrawing* d = target(in_draw_, this)) d->draw_polygon(points, colors, uvs, std::move(texture));
}
void CanvasItem::draw_polygon_outline(const std::vector<Vector2>& points, Color color, double width) {
    if (ItemDrawing* d = target(in_draw_, this)) d->draw_polyline(points, color, width, true);
}
void CanvasItem::draw_texture(std::shared_ptr<Texture> texture, Vector2 position, Color modulate) {
    if (ItemDrawing* d = target(in_draw_, this)) d->draw_texture(std::move(texture), position, modulate);
}
void CanvasItem::draw_texture_rect(std::shared_ptr<Texture> texture, Rect2 rect, Color modulate) {
    if (ItemDrawing* d = target(in_draw_, this)) d->draw_texture_rect(std::move(texture), rect, modulate);
}
void CanvasItem::draw_texture_rect_region(std::shared_ptr<Texture> texture, Rect2 rect, Rect2 src, Color modulate) {
    if (ItemDrawing* d = target(in_draw_, this)) d->draw_texture_rect_region(std::move(texture), rect, src, modulate);
}

}  // namespace engine
