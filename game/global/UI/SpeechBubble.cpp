/*
 * Places a speech bubble beside a point on the screen, sizes it to its text, aims an arrow at the
 * point and plays the opening and closing animations. set_text spreads this over one or two
 * frames, because the label's final size is read only after it has had time to lay out its text.
 * compute_layout picks side, width and position from plain numbers without touching a node. close
 * starts the closing animation, and on_animation_finished then frees the bubble.
 */
#include "game/global/UI/SpeechBubble.hpp"

#include <algorithm>

#include "engine/canvas/canvas_item.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/core/rng.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/nine_patch_rect.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/texture_button.hpp"
#include "engine/render/polygon2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/signal_names.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

using engine::Vector2;

const Vector2 SPEECH_BUBBLE::FRAME_PADDING(20, 24);

VREGISTER(SPEECH_BUBBLE)

void SPEECH_BUBBLE::bind(engine::ClassBuilder<SPEECH_BUBBLE>& b) {
    b.method("set_text", &SPEECH_BUBBLE::set_text, {engine::Variant(""), engine::Variant(true)});
    b.method("close", &SPEECH_BUBBLE::close);
}

SPEECH_BUBBLE::SPEECH_BUBBLE() { set_mouse_filter(MouseFilter::IGNORE); }

SPEECH_BUBBLE::Layout SPEECH_BUBBLE::compute_layout(double W, int L, Vector2 S, int fontsize,
                                                    std::optional<double> player_x, double dx, double dy) {
    Layout out;
    // The outer thirds decide alone: at W = 384, x below 128 puts the bubble on the right and x
    // above 256 on the left. In between it goes left only when the player is past x = 192; without
    // a player it goes right.
    if (S.x < W / 3) out.left = false;
    else if (S.x > 2 * W / 3) out.left = true;
    else out.left = player_x && *player_x > W / 2;
    const double extra = fontsize == 0 ? 70 : 90;
    if (out.left) {
        // With W = 384, S = (300, 150), L = 40, fontsize 0, dx = 30 and dy = -40, the width is
        // min(110, 140) = 110 and the position (300 - 30 - 110, 150 - 40) = (160, 110).
        out.width = std::min(L + extra, std::min(140.0, S.x));
        out.position = S + Vector2(-dx, dy) - Vector2(out.width, 0);
    } else {
        out.position = S + Vector2(dx, dy);
        const double cap = fontsize == 0 ? 170 : 200;
        // The last term keeps 20 px free at the right edge of the window.
        out.width = std::min(L + extra, std::min(cap, W - out.position.x - 20));
    }
    // The clamp comes last and can move the bubble off the offset chosen by dx and dy, so set_text
    // aims the arrow from the label's actual position.
    out.position.x = std::max(out.position.x, MIN_X);
    out.position.y = std::max(out.position.y, MIN_Y);
    return out;
}

void SPEECH_BUBBLE::_ready() {
    engine::SceneTree* tree = get_tree();
    WINDOW_SIZE = tree ? engine::Gui::of(tree)->get_view_size() : Vector2(384, 216);
    engine::Color c = get_modulate();
    c.a = 0;
    // Transparent at first, so the resizing in set_text is not seen before the opening animation.
    set_modulate(c);
    if (auto* text = get_node_as<engine::Control>("Text")) {
        text->set_size({30, 10});
        // Dark on the light frame, as the overlay's paper.
        text->add_color_override("default_color", UI::TEXT_COLOR_DARK);
    }
    if (auto* icon = get_node_as<engine::TextureButton>("Text/ProgressIcon")) {
        icon->hide();
        if (InputManager* im = InputManager::try_get()) {
            const std::string path = im->get_input_action_icon_path(ui::ACTION_ACCEPT);
            if (!path.empty()) icon->set_normal_texture(engine::ResourceLoader::load_as<engine::Texture>(path));
        }
    }
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"))
        anim->connect(engine::scene::signals::ANIMATION_FINISHED, this, &SPEECH_BUBBLE::on_animation_finished);
}

engine::Task<void> SPEECH_BUBBLE::set_text(std::string text_bbcode, Vector2 S, std::string, bool show_icon) {
    auto* label = get_node_as<engine::RichTextLabel>("Text");
    if (!label) co_return;
    const double W = WINDOW_SIZE.x;
    // Length in bytes, markup included: a rough guide to the width, not a count of visible
    // letters.
    const int L = int(text_bbcode.size());
    int fontsize = 0;
    if (Config* config = Config::try_get())
        fontsize = int(config->get_setting(names::ACCESSIBILITY, "fontsize", 0).to_int());
    label->set_use_bbcode(true);
    label->set_bbcode("[wave amp=8 freq=3]" + text_bbcode + "[/wave]");

    // Stays empty without a world manager or a player. The canvas transform is included so that
    // the value can be compared with S and W.
    std::optional<double> player_x;
    if (engine::SceneTree* tree = get_tree())
        if (engine::Node* wm = tree->get_root()->get_node_or_null(names::WORLD_MANAGER);
            wm && wm->has_method("get_player"))
            if (auto* player = dynamic_cast<engine::CanvasItem*>(wm->call("get_player").to_object()))
                player_x = player->get_global_transform_with_canvas().origin.x;
    engine::RandomNumberGenerator& rng = engine::rng::get("ui");
    const double dx = rng.randf_range(20, 50);
    const double dy = rng.randf_range(-70, -20);
    const Layout layout = compute_layout(W, L, S, fontsize, player_x, dx, dy);
    label->set_size({layout.width, label->get_size().y});
    label->set_global_position(layout.position);
    if (!layout.left) {
        co_await engine::wait_frames(1);
        // Shrinks to the wrapped text.
        label->set_size({layout.width, 10});
    }
    co_await engine::wait_frames(1);
    const Vector2 size = label->get_size();
    // S relative to the label: S = (300, 150) and a label at (160, 110) give (140, 40), so the tip
    // of a left-hand bubble's arrow is (132, 20).
    const Vector2 P = S - label->get_global_position();
    if (auto* arrow = get_node_as<engine::Polygon2D>("Text/Arrow")) {
        std::vector<Vector2> points = arrow->get_polygon();
        // Guarantees the three points indexed below; an existing first point keeps its y.
        points.resize(3);
        if (layout.left) {
            points[0].x = size.x - 20;
            points[1] = {size.x - 20, size.y - 10};
            points[2] = P + Vector2(-8, -20);
        } else {
            points[0].x = 10;
            points[1] = {10, size.y - 10};
            points[2] = P + Vector2(8, -20);
        }
        arrow->set_polygon(points);
    }
    if (auto* frame = get_node_as<engine::Control>("Text/NinePatchRect")) frame->set_size(size + FRAME_PADDING);
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer")) anim->play(ui::ANIM_OPEN);
    if (show_icon)
        if (auto* icon = get_node_as<engine::Control>("Text/ProgressIcon")) icon->show();
}

void SPEECH_BUBBLE::close() {
    // Asked again while still fading (the player steps faster than the fade): it goes now, so
    // at most the newest closing bubble is still fading beside the shown one.
    if (closing_) {
        queue_free();
        return;
    }
    closing_ = true;
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->has_animation(ui::ANIM_CLOSE)) anim->play(ui::ANIM_CLOSE);
    else queue_free();
}

// The end of the opening animation arrives here too, so the name has to be checked.
void SPEECH_BUBBLE::on_animation_finished(const std::string& name) {
    // Freed once its closing has played, so closed bubbles never pile up.
    if (name == ui::ANIM_CLOSE) queue_free();
}

}  // namespace game
