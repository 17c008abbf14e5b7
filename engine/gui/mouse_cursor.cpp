/*
 * Compares the cursor that Input and the hovered control ask for with the one last applied, and
 * passes only the differences to the window. Input's listener and set_hovered_shape() both end in
 * refresh(), which gets the target from wanted().
 */
#include "engine/gui/mouse_cursor.hpp"

#include "engine/core/log.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_server.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/window.hpp"

namespace engine {

MouseCursor& MouseCursor::get() {
    static MouseCursor c;
    return c;
}

void MouseCursor::install() {
    Input::get().set_cursor_listener([] { MouseCursor::get().refresh(); });
    refresh();
}

MouseCursor::State MouseCursor::wanted() const {
    const Input& in = Input::get();
    State s;
    s.visible = in.get_mouse_mode() == MouseMode::VISIBLE || in.get_mouse_mode() == MouseMode::CONFINED;
    s.shape = hovered_ ? *hovered_ : in.get_default_cursor_shape();
    const Input::CustomCursor* custom = &in.get_custom_mouse_cursor(s.shape);
    // A shape without a picture of its own shows the arrow's picture, so a game that only
    // sets the arrow never sees the system cursor over a text field.
    if (custom->image_path.empty()) custom = &in.get_custom_mouse_cursor(CursorShape::ARROW);
    s.image_path = custom->image_path;
    // Without a picture the hot spot is zeroed, so a leftover one does not count as a picture
    // change.
    s.hotspot = custom->image_path.empty() ? Vector2() : custom->hotspot;
    return s;
}

void MouseCursor::set_hovered_shape(std::optional<CursorShape> shape) {
    if (shape == hovered_) return;
    hovered_ = shape;
    refresh();
}

void MouseCursor::set_image_loader(ImageLoader loader) { loader_ = std::move(loader); }

// Leaves the window as it is; clearing applied_once_ makes the next refresh() apply everything.
// The image loader is dropped too.
void MouseCursor::reset() {
    hovered_.reset();
    applied_ = State();
    applied_once_ = false;
    loader_ = nullptr;
}

void MouseCursor::refresh() {
    State next = wanted();
    // The first call must go through even when the target equals the default State, since nothing
    // has been applied yet.
    if (applied_once_ && next == applied_) return;
    Window* window = RenderServer::get_window();
    // The shape is left out: moving between two shapes that both show the arrow's picture loads
    // nothing again.
    const bool picture_changed =
        !applied_once_ || next.image_path != applied_.image_path || next.hotspot != applied_.hotspot;
    if (window && (!applied_once_ || next.visible != applied_.visible)) window->set_cursor_visible(next.visible);
    if (picture_changed) {
        std::shared_ptr<const Image> image;
        if (!next.image_path.empty()) {
            if (loader_) {
                image = loader_(next.image_path);
            } else if (Texture::exists(next.image_path)) {
                image = Texture::load(next.image_path)->get_image();
            }
            if (!image || image->is_empty()) {
                log::warning("Mouse cursor picture " + next.image_path + " is missing: the system cursor is shown");
                image.reset();
            }
        }
        if (window) window->set_custom_cursor(image.get(), next.hotspot);
    }
    // Recorded even when the picture was missing, so the load and its warning are not repeated
    // until the picture or hot spot changes.
    applied_ = next;
    applied_once_ = true;
}

}  // namespace engine
