/*
 * Packed objects are stored as child nodes of one container per kind, and the container's node
 * name is the key for everything: lookup, selection and focus links. add_object files an object
 * under its kind, get_object takes the oldest one out and retires an emptied container, and
 * refresh repairs the same state after outside changes. The selection is kept as a name and looked
 * up again at each use, so a container that has gone simply reads as no selection. activate lays
 * the containers out through arrange before it places the ring, because the placement needs the
 * radius arrange computes; from then on _process turns the ring until deactivate.
 */
#include "game/global/UI/Hud/HudQuickSelect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/signal_names.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/texture_button.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/utils/Draw.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UI/Hud/HudNames.hpp"
#include "game/global/UI/UI.hpp"

namespace game {

VREGISTER(HudQuickSelect)

namespace hn = hud_names;
using engine::Control;
using engine::Vector2;

void HudQuickSelect::bind(engine::ClassBuilder<HudQuickSelect>& b) {
    b.field("distance_from_center", &HudQuickSelect::distance_from_center);
    b.field("current_container", &HudQuickSelect::current_container);
    b.method("activate", &HudQuickSelect::activate);
    b.method("deactivate", &HudQuickSelect::deactivate);
    b.method("set_next_item", &HudQuickSelect::set_next_item);
    b.method("set_previous_item", &HudQuickSelect::set_previous_item);
    b.method("add_light_switch", &HudQuickSelect::add_light_switch);
    // Registered by name because the ring's animations call it that way.
    b.method("_set_container_focus", &HudQuickSelect::_set_container_focus);
}

HudQuickSelect::HudQuickSelect() { set_name("QuickSelect"); }

void HudQuickSelect::_ready() {
    // The ring starts closed: nothing turns until activate switches processing on.
    set_process(false);
    if (auto* c = dynamic_cast<engine::CanvasItem*>(containers_node())) c->hide();
}

// --- geometry

double HudQuickSelect::ring_radius(int containers) { return containers * 2.5 + 20; }

Vector2 HudQuickSelect::ring_center(Vector2 p, double radius) {
    // std::clamp needs a lower bound no greater than the upper one, which std::max guarantees for
    // big rings. With 3 containers the radius is 27.5, so x stays within 47.5 to 336.5 and y
    // within 67.5 to 138.5: a caller at (10, 100) gives (47.5, 96). With 18 containers the radius
    // is 65, the upper y limit of 101 would fall below the lower one of 105, and y is pinned to
    // 105.
    const double x = std::clamp(p.x, radius + 20, std::max(radius + 20, WINDOW_SIZE.x - radius - 20));
    const double y = std::clamp(p.y, radius + 40, std::max(radius + 40, WINDOW_SIZE.y - radius - 50));
    return {x, y - 4};
}

double HudQuickSelect::turn_factor(double delta) { return std::min(10.0 * delta, 1.0); }

// A control's position is its corner, so half the size is added here; set_center is the exact
// inverse.
Vector2 HudQuickSelect::center_of(const Control* c) { return c->get_position() + c->get_size() * 0.5; }

void HudQuickSelect::set_center(Control* c, Vector2 center) { c->set_position(center - c->get_size() * 0.5); }

// --- containers

std::vector<Control*> HudQuickSelect::containers() const {
    // Builds a fresh list on each call, so a caller may retire containers while looping over it.
    // Nodes queued for deletion are still children until they are freed, hence the extra test.
    std::vector<Control*> out;
    if (engine::Node* holder = containers_node())
        for (int i = 0; i < holder->get_child_count(); ++i)
            if (auto* c = dynamic_cast<Control*>(holder->get_child(i)); c && !c->is_queued_for_deletion())
                out.push_back(c);
    return out;
}

Control* HudQuickSelect::container(const std::string& name) const {
    // An empty name stands for "nothing selected" and never matches a container.
    if (name.empty()) return nullptr;
    for (Control* c : containers())
        if (c->get_name() == name) return c;
    return nullptr;
}

std::vector<GRABBABLE*> HudQuickSelect::objects_of(const Control* container) {
    std::vector<GRABBABLE*> out;
    if (!container) return out;
    // The cast skips children that are not objects, such as the badge, so the size of the result
    // is the number of packed objects.
    for (int i = 0; i < container->get_child_count(); ++i)
        if (auto* g = dynamic_cast<GRABBABLE*>(container->get_child(i)); g && !g->is_queued_for_deletion())
            out.push_back(g);
    return out;
}

void HudQuickSelect::play_sound(const char* name) {
    if (auto* p = get_node_as<engine::AudioStreamPlayer>(std::string("AudioPlayer/") + name)) p->play();
}

Control* HudQuickSelect::append_container(std::unique_ptr<engine::Node> node, const std::string& name) {
    engine::Node* holder = containers_node();
    if (!holder) holder = this;
    auto* c = dynamic_cast<Control*>(holder->add_child(std::move(node)));
    if (!c) return nullptr;
    // The name must be the one callers search for: container() finds the button by it, and arrange
    // builds focus paths from it.
    c->set_name(name);
    if (UI* ui = UI::try_get()) c->set_theme(ui->get_ui_theme());
    c->set_modulate(engine::Color(1, 1, 1, 1));
    c->show();
    // The callbacks hold a handle and test it before use, so they don't depend on the container
    // still being there when a signal arrives.
    engine::Handle<Control> h(c);
    c->connect_fn(engine::gui::signals::FOCUS_ENTERED, this, [this, h](const engine::Variant*, int) {
        if (Control* focused = h.get()) on_container_focus(focused);
    });
    // The mouse picks a container by pointing at it.
    c->connect_fn(engine::gui::signals::MOUSE_ENTERED, this, [h](const engine::Variant*, int) {
        // Hovering only grabs the focus; the focus signal above then makes the selection, so
        // pointer and keys share one path. The visibility test stops a hidden ring from taking the
        // focus.
        if (Control* hovered = h.get(); hovered && hovered->is_visible_in_tree()) hovered->grab_focus();
    });
    if (UI* ui = UI::try_get()) ui->connect_ui_events(holder, false);
    return c;
}

void HudQuickSelect::update_badge(Control* c) {
    if (!c) return;
    const size_t n = objects_of(c).size();
    if (auto* badge = c->get_node_as<engine::CanvasItem>(BADGE)) {
        badge->set_visible(n > 1);
        // A newly added object lands behind the badge, so the badge is moved back to the end: [A,
        // Circle] plus B becomes [A, Circle, B], then [A, B, Circle].
        c->move_child(badge, c->get_child_count() - 1);
    }
    if (auto* amount = c->get_node_as<engine::Label>(BADGE_TEXT)) amount->set_text(std::to_string(n));
}

// `object` is the object to pack in both cases; `owned`, when set, must own that same object,
// since the code goes on using `object` after moving `owned` into the container.
void HudQuickSelect::add_object(GRABBABLE* object, std::unique_ptr<GRABBABLE> owned) {
    if (!object) return;
    const std::string kind = object->get_object_name();
    Control* c = container(kind);
    if (c) {
        // The kind already has a container, so this object waits unseen behind the first one.
        object->hide();
    } else {
        object->show();
        auto scene = engine::ResourceLoader::exists(hn::BASE_CONTAINER_SCENE)
                         ? engine::PackedScene::load(hn::BASE_CONTAINER_SCENE)
                         : nullptr;
        std::unique_ptr<engine::Node> made = scene ? scene->instance() : nullptr;
        if (!dynamic_cast<Control*>(made.get())) {
            engine::log::error(std::string("HudQuickSelect: the container scene ") + hn::BASE_CONTAINER_SCENE +
                               " makes no button; a bare one holds " + kind);
            made = std::make_unique<engine::TextureButton>();
            // Selecting in the open ring works through focus, so the bare button must accept it.
            // It has no badge, and update_badge skips what it does not find.
            static_cast<Control*>(made.get())->set_focus_mode(Control::FocusMode::ALL);
        }
        c = append_container(std::move(made), kind);
        if (!c) return;
        if (auto* badge = c->get_node_as<engine::CanvasItem>(BADGE)) badge->hide();
    }
    if (owned) {
        c->add_child(std::move(owned));
    } else if (object->get_parent()) {
        object->reparent(c, false);
    } else {
        engine::log::error("HudQuickSelect.add_object: " + kind +
                           " has no parent and was not handed over; pass it with its ownership");
        return;
    }
    // Set after the move, because the position is relative to the new parent. The badge is updated
    // after the move too, so its count includes this object.
    object->set_position(OBJECT_POSITION);
    update_badge(c);
    object->get_grabbed();
    // Cleared after get_grabbed() so that no grabber stays recorded on a packed object, whatever
    // that call leaves there.
    object->_grabbed_by.reset();
    play_sound("Open");
}

void HudQuickSelect::add_light_switch() {
    // One switch at most: a repeated call does nothing while the first still exists.
    if (light_switch.get()) return;
    auto scene = engine::ResourceLoader::exists(hn::LIGHT_CONTAINER_SCENE)
                     ? engine::PackedScene::load(hn::LIGHT_CONTAINER_SCENE)
                     : nullptr;
    std::unique_ptr<engine::Node> made = scene ? scene->instance() : nullptr;
    if (!dynamic_cast<Control*>(made.get())) {
        engine::log::error(std::string("HudQuickSelect: the light switch scene ") + hn::LIGHT_CONTAINER_SCENE +
                           " makes no button; the ring has no light switch");
        return;
    }
    // Read before the node is moved away, when `made` becomes null. A nameless scene gets a
    // fallback name, since a container with an empty name could not be selected.
    const std::string name = made->get_name().empty() ? "LightContainer" : made->get_name();
    light_switch = append_container(std::move(made), name);
}

// Chooses in three steps: the focused container, then the remembered selection, then the first
// attack kind. If none of these yields a container, nothing is taken, even when the ring holds
// other kinds.
GRABBABLE* HudQuickSelect::get_object() {
    Control* chosen = nullptr;
    engine::Gui* gui = get_tree() ? engine::Gui::of(get_tree()) : nullptr;
    // The focus may belong to another part of the interface, so it counts only when its parent is
    // the containers' node.
    if (Control* focus = gui ? gui->get_focus_owner() : nullptr; focus && focus->get_parent() == containers_node())
        chosen = focus;
    if (!chosen) chosen = selected();
    if (!chosen) {
        // The ring's order decides, not the order of ATTACK_ITEMS: if DungBall was packed before
        // ItemProp, DungBall is chosen although it stands later in the list.
        for (Control* c : containers())
            if (std::find(ATTACK_ITEMS.begin(), ATTACK_ITEMS.end(), c->get_name()) != ATTACK_ITEMS.end()) {
                chosen = c;
                select(c);
                break;
            }
    }
    if (!chosen) return nullptr;
    if (chosen == light_switch.get()) {
        if (engine::Node* hud = get_parent()) hud->emit_signal(HUD::LIGHT_CHANGED);
        return nullptr;
    }
    std::vector<GRABBABLE*> objects = objects_of(chosen);
    if (objects.empty()) return nullptr;
    GRABBABLE* object = objects.front();
    // It waits in the HUD, hidden, until it is handed over a frame later.
    object->hide();
    object->reparent(get_parent() ? get_parent() : this, false);
    // The list was filled before the object left, so a size of 1 means the container is now empty,
    // and otherwise objects[1] is the next to show.
    if (objects.size() == 1) {
        // The selection must be compared before retire(), which overwrites the container's name.
        if (chosen->get_name() == current_container) clear_selection();
        if (chosen->has_focus()) chosen->release_focus();
        retire(chosen);
        // A closed ring needs no layout now, because activate arranges it anew.
        if (open_) arrange();
    } else {
        objects[1]->show();
        update_badge(chosen);
    }
    return object;
}

void HudQuickSelect::retire(Control* c) {
    // Freed at the end of the frame; its name is given up now, so that the same kind packed
    // again within the frame gets a container under the kind's own name.
    c->set_name(std::string(RETIRED));
    c->queue_free();
}

void HudQuickSelect::refresh() {
    for (Control* c : containers()) {
        // The light switch never holds objects, so without this test it would be retired as empty.
        if (c == light_switch.get()) continue;
        std::vector<GRABBABLE*> objects = objects_of(c);
        if (objects.empty()) {
            if (c->get_name() == current_container) clear_selection();
            retire(c);
            continue;
        }
        // Restores the rule that only the oldest object shows, for instance when the visible one
        // was freed and a hidden one has moved up.
        for (size_t i = 0; i < objects.size(); ++i) objects[i]->set_visible(i == 0);
        update_badge(c);
    }
    if (open_) arrange();
}

// --- selection

void HudQuickSelect::select(Control* c) {
    if (!c) return;
    play_sound("Select");
    // Stored before the parent is checked, so the selection holds even without a HUD to show its
    // picture.
    current_container = c->get_name();
    auto* hud = dynamic_cast<HUD*>(get_parent());
    if (!hud) return;
    if (c == light_switch.get()) {
        // The light switch has no object to take a picture from, so its button's own texture is
        // shown.
        auto* button = dynamic_cast<engine::TextureButton*>(c);
        hud->set_current_item(button ? button->get_normal_texture() : nullptr);
        return;
    }
    std::vector<GRABBABLE*> objects = objects_of(c);
    hud->set_current_item(objects.empty() ? nullptr : objects.front()->get_atlas_from_sprite());
}

void HudQuickSelect::clear_selection() {
    current_container.clear();
    if (auto* hud = dynamic_cast<HUD*>(get_parent())) hud->set_current_item(nullptr);
}

void HudQuickSelect::on_container_focus(Control* c) {
    // A lone container is not selected by gaining focus, but get_object still finds it as the
    // focus owner.
    if (containers().size() > 1) select(c);
}

void HudQuickSelect::set_next_item() {
    std::vector<Control*> all = containers();
    if (all.empty()) return;
    const auto it = std::find(all.begin(), all.end(), selected());
    // Without a selection, counting starts at index 0, so among three containers "next" picks
    // index 1. From the last one, (2 + 1) % 3 wraps to 0.
    const size_t from = it == all.end() ? 0 : size_t(it - all.begin());
    select(all[(from + 1) % all.size()]);
}

void HudQuickSelect::set_previous_item() {
    std::vector<Control*> all = containers();
    if (all.empty()) return;
    const auto it = std::find(all.begin(), all.end(), selected());
    const size_t from = it == all.end() ? 0 : size_t(it - all.begin());
    // The size is added before 1 is subtracted because the index is unsigned: from index 0 of
    // three, (0 + 3 - 1) % 3 gives 2, with no underflow.
    select(all[(from + all.size() - 1) % all.size()]);
}

void HudQuickSelect::_set_container_focus() {
    auto* holder = dynamic_cast<engine::CanvasItem*>(containers_node());
    // Visibility, not open_, tells the two cases apart, so one method serves the end of both
    // animations.
    if (holder && holder->is_visible_in_tree()) {
        Control* c = selected();
        if (!c) {
            std::vector<Control*> all = containers();
            if (all.empty()) return;
            // With nothing selected, the first container in ring order becomes the selection, so
            // the focus and the HUD's picture agree.
            c = all.front();
            select(c);
        }
        c->grab_focus();
        return;
    }
    engine::Gui* gui = get_tree() ? engine::Gui::of(get_tree()) : nullptr;
    // Only a focus inside the ring is released; one held elsewhere in the interface stays.
    if (Control* focus = gui ? gui->get_focus_owner() : nullptr; focus && holder && holder->is_a_parent_of(focus))
        focus->release_focus();
}

// --- opening, closing, turning

void HudQuickSelect::arrange() {
    std::vector<Control*> all = containers();
    const int n = int(all.size());
    distance_from_center = ring_radius(n);
    for (int i = 0; i < n; ++i) {
        const double angle = i * 2 * M_PI / std::max(n, 1);
        // Starts straight up and goes clockwise, since y grows downward. With 4 containers the
        // radius is 30 and container 1, at 90 degrees, lands at (30, 0).
        set_center(all[size_t(i)], Vector2(0, -distance_from_center).rotated(angle));
        // All four links are cleared first, so none keeps the name of a container that has gone;
        // top and bottom stay empty.
        for (int side : {Control::FOCUS_LEFT, Control::FOCUS_RIGHT, Control::FOCUS_TOP, Control::FOCUS_BOTTOM})
            all[size_t(i)]->set_focus_neighbour(Control::Neighbour(side), "");
        if (n > 1) {
            const std::string prev = all[size_t((i + n - 1) % n)]->get_name();
            const std::string next = all[size_t((i + 1) % n)]->get_name();
            // Containers are siblings, hence "../". With two containers, left and right both lead
            // to the other one.
            all[size_t(i)]->set_focus_neighbour(Control::FOCUS_LEFT, "../" + prev);
            all[size_t(i)]->set_focus_neighbour(Control::FOCUS_RIGHT, "../" + next);
        }
    }
}

void HudQuickSelect::activate(engine::Node* caller) {
    open_ = true;
    set_process(true);
    arrange();
    Vector2 at = WINDOW_SIZE * 0.5;
    // A null caller, or one that is not a canvas item, leaves the ring at the middle of the
    // screen, (192, 108).
    if (auto* item = dynamic_cast<engine::CanvasItem*>(caller)) at = item->get_global_transform_with_canvas().origin;
    set_position(ring_center(at, distance_from_center));
    if (auto* draw = get_node_as<Draw>(DRAW)) {
        draw->radius = distance_from_center;
        // The outline hides itself in the running game; the ring shows it.
        draw->show();
        draw->update();
        for (int i = 0; i < draw->get_child_count(); ++i)
            if (auto* line = dynamic_cast<engine::Node2D*>(draw->get_child(i)))
                line->set_position({line->get_position().x, 40 - distance_from_center});
    }
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("show"))
        anim->play("show");
    play_sound("Open");
}

void HudQuickSelect::deactivate() {
    // With open_ false, get_object and refresh stop rearranging. The selection is deliberately
    // left untouched.
    open_ = false;
    set_process(false);
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("hide"))
        anim->play("hide");
    play_sound("Close");
}

void HudQuickSelect::_process(double delta) {
    Control* c = selected();
    if (!c) return;
    const Vector2 p = center_of(c);
    // A container exactly at the ring's centre has no direction to turn from.
    if (p.length_squared() == 0) return;
    // Clockwise on screen from straight up.
    const double angle = std::atan2(p.x, -p.y);
    // A selected container at (30, 0) stands at 90 degrees; a frame of 0.016 s turns 0.16 of that,
    // so the ring moves 14.4 degrees counterclockwise. From 0.1 s upward the whole angle is turned
    // at once.
    const double turn = -angle * turn_factor(delta);
    // Every container gets the same turn, which keeps the spacing arrange gave them.
    for (Control* each : containers()) set_center(each, center_of(each).rotated(turn));
}

}  // namespace game
