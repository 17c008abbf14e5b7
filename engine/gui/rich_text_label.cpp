/*
 * Turns a string into wrapped, scrollable text in three cached stages: the string is parsed into a
 * document, the document is laid out for a font and a width, and the layout is drawn at the scroll
 * offset. Setters only mark stages as stale; relayout() redoes the work when a getter, the scroll
 * update or a draw asks for the layout. This is why the caches are mutable and the measuring
 * methods const. The scroll bar is owned directly, so the label itself sizes it, feeds it wheel
 * events and paints it.
 */
#include "engine/gui/rich_text_label.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_painter.hpp"
#include "engine/gui/signal_names.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/rich_text_parser.hpp"

namespace engine {

VREGISTER(RichTextLabel)

namespace {
bool picture_exists(const std::string& path) { return !path.empty() && Texture::exists(path); }

// Returned by reference so that set_image_size_provider() can replace the function in place. The
// static is built at first use and shared by all labels. A placeholder texture counts as no
// picture, just like an empty or unknown path.
RichTextLabel::ImageSizeFn& image_size_provider() {
    static RichTextLabel::ImageSizeFn fn = [](const std::string& path) -> std::optional<Vector2> {
        if (!picture_exists(path)) return std::nullopt;
        auto tex = Texture::load(path);
        if (!tex || tex->is_placeholder()) return std::nullopt;
        return tex->get_size();
    };
    return fn;
}
}  // namespace

RichTextLabel::ImageTextureFn& image_texture_provider() {
    static RichTextLabel::ImageTextureFn fn = [](const std::string& path) -> std::shared_ptr<Texture> {
        if (!picture_exists(path)) return nullptr;
        return Texture::load(path);
    };
    return fn;
}

void RichTextLabel::set_image_size_provider(ImageSizeFn fn) {
    image_size_provider() = std::move(fn);
    Theme::count_change();  // pictures may measure otherwise: texts are measured again
}
void RichTextLabel::set_image_texture_provider(ImageTextureFn fn) { image_texture_provider() = std::move(fn); }

void RichTextLabel::bind(ClassBuilder<RichTextLabel>& b) {
    b.property("bbcode_enabled", &RichTextLabel::is_using_bbcode, &RichTextLabel::set_use_bbcode);
    b.property("bbcode_text", &RichTextLabel::get_bbcode, &RichTextLabel::set_bbcode);
    b.property("text", &RichTextLabel::get_text, &RichTextLabel::set_text);
    b.property("visible_characters", &RichTextLabel::get_visible_characters, &RichTextLabel::set_visible_characters);
    b.property("percent_visible", &RichTextLabel::get_percent_visible, &RichTextLabel::set_percent_visible);
    b.property("fit_content_height", &RichTextLabel::is_fit_content_height, &RichTextLabel::set_fit_content_height);
    b.property("scroll_active", &RichTextLabel::is_scroll_active, &RichTextLabel::set_scroll_active);
    b.method("get_total_character_count", &RichTextLabel::get_total_character_count);
    b.method("get_content_height", &RichTextLabel::get_content_height);
    b.method("get_line_count", &RichTextLabel::get_line_count);
    b.method("get_v_scroll", &RichTextLabel::get_v_scroll);
    b.method("scroll_to_line", &RichTextLabel::scroll_to_line);
}

RichTextLabel::RichTextLabel() : scroll_(std::make_unique<VScrollBar>()) {
    set_name("RichTextLabel");
    set_clip_contents(true);
    scroll_->set_name("VScrollBar");
    scroll_->set_step(1);
    scroll_->connect_fn(gui::signals::VALUE_CHANGED, this, [this](const Variant*, int) { update(); });
    // Looks the provider up at each call instead of copying it, so a provider set later also
    // reaches labels that already exist.
    layout_.set_image_size_fn([](const std::string& path) { return image_size_provider()(path); });
}

RichTextLabel::~RichTextLabel() = default;

void RichTextLabel::set_use_bbcode(bool on) {
    if (on == bbcode_) return;  // the same text, read the same way
    bbcode_ = on;
    dirty_ = true;
    update();
    minimum_size_changed();
}

void RichTextLabel::set_bbcode(std::string text) {
    plain_ = false;
    if (text == bbcode_text_) return;
    bbcode_text_ = std::move(text);
    document_valid_ = false;
    dirty_ = true;
    // Textures are kept per path for the current text only; the next draw fetches those it needs
    // again.
    images_.clear();
    update();
    minimum_size_changed();
    update_scroll();
}

std::string RichTextLabel::get_text() const {
    std::string out;
    // Parses afresh instead of using document_, so the result needs no font and no finished
    // layout. Items other than text and line breaks, such as pictures, add nothing.
    RichTextDocument doc =
        bbcode_ && !plain_ ? RichTextParser::parse(bbcode_text_) : RichTextParser::plain(bbcode_text_);
    for (const RichTextItem& it : doc.items) {
        if (it.kind == RichTextItem::Kind::TEXT) out += it.text;
        else if (it.kind == RichTextItem::Kind::NEWLINE) out += '\n';
    }
    return out;
}

void RichTextLabel::set_text(std::string text) {
    // Plain text: shown as it is, brackets and all, even when markup is on.
    set_bbcode(std::move(text));
    // Must follow set_bbcode(), which clears the flag. Setting dirty_ again matters too:
    // set_bbcode() may already have laid the text out as markup, and it returns early when the
    // string is unchanged.
    plain_ = true;
    dirty_ = true;
    update();
    minimum_size_changed();
}

void RichTextLabel::relayout() const {
    auto font = get_font("normal_font");
    float width = float(get_size().x);
    // Room for the bar is taken off whether or not the bar is needed, so the wrapping does not
    // depend on the height it produces. A label 200 wide with a bar of 12 wraps at 188.
    if (scroll_active_ && !fit_content_) width = std::max(0.f, width - float(scroll_->get_combined_minimum_size().x));
    if (!dirty_ && laid_font_ == font.get() && laid_width_ == width) return;
    dirty_ = false;
    laid_font_ = font.get();
    laid_width_ = width;
    if (!font) return;  // get_layout() only lays out with a font
    const bool markup = bbcode_ && !plain_;
    // Checked apart from dirty_: a new width or font wraps the same document again, while a switch
    // between markup and plain reading parses the string anew.
    if (!document_valid_ || document_markup_ != markup) {
        document_ = markup ? RichTextParser::parse(bbcode_text_) : RichTextParser::plain(bbcode_text_);
        document_markup_ = markup;
        document_valid_ = true;
    }
    // A width of zero would mean "no wrapping": a label not yet sized wraps at one pixel instead.
    layout_.layout(document_, *font, std::max(width, 1.f), float(get_constant("line_separation")));
    has_wave_ = false;
    for (const RichRun& run : layout_.runs()) has_wave_ = has_wave_ || run.wave;
}

// Without a font the last layout is returned unchanged, which is an empty one if none was ever
// made.
const RichTextLayout& RichTextLabel::get_layout() const {
    if (get_font("normal_font")) relayout();
    return layout_;
}

int RichTextLabel::get_total_character_count() const { return get_layout().character_count(); }
float RichTextLabel::get_content_height() const { return get_layout().content_height(); }
int RichTextLabel::get_line_count() const { return int(get_layout().lines().size()); }

double RichTextLabel::get_percent_visible() const {
    int total = get_total_character_count();
    // A negative count means that everything is shown. An empty text also reports 1, which avoids
    // a division by zero.
    if (visible_chars_ < 0 || total == 0) return 1;
    return double(visible_chars_) / double(total);
}

void RichTextLabel::set_percent_visible(double p) {
    // The share becomes a fixed count of the present text: 0.5 of 41 characters gives 20, and a
    // longer text set later still shows 20. From 1 upwards -1 is stored instead, so later text is
    // shown whole.
    visible_chars_ = p >= 1 ? -1 : int(std::floor(std::max(0.0, p) * get_total_character_count()));
    update();
}

void RichTextLabel::set_fit_content_height(bool on) {
    fit_content_ = on;
    dirty_ = true;
    update();
    minimum_size_changed();
}

void RichTextLabel::set_scroll_active(bool on) {
    scroll_active_ = on;
    dirty_ = true;
    update();
    minimum_size_changed();  // the bar's width no longer narrows the text
    update_scroll();
}

void RichTextLabel::update_scroll() const {
    if (updating_scroll_) return;
    // The setters below emit signals, and a listener may come back here; the flag ends such a
    // nested call at once.
    updating_scroll_ = true;
    float content = get_content_height();
    // The maximum is set before the page because set_page() limits the page to the current span.
    // With 500 of text in a height of 200 the value can reach 300; with 120 of text both become
    // 200 and only 0 is left.
    scroll_->set_max(std::max(double(content), get_size().y));
    scroll_->set_page(get_size().y);
    scroll_->set_value(scroll_->get_value());  // clamps to the new range
    scroll_->set_rect(Rect2(get_size().x - scroll_->get_combined_minimum_size().x, 0,
                            scroll_->get_combined_minimum_size().x, get_size().y));
    updating_scroll_ = false;
}

void RichTextLabel::scroll_to_line(int line) {
    const auto& lines = get_layout().lines();
    if (line < 0 || lines.empty()) return;
    // A line past the end means the last one. The bar's own clamp applies as well, so lines within
    // the last page do not reach the top edge.
    scroll_->set_value(lines[size_t(std::min<int>(line, int(lines.size()) - 1))].top);
}

void RichTextLabel::_gui_input(const InputEvent& event) {
    if (!scroll_active_) return;
    if (const auto* mb = event.as<InputEventMouseButton>()) {
        if (mb->pressed && (mb->button_index == MouseButton::WHEEL_UP || mb->button_index == MouseButton::WHEEL_DOWN)) {
            scroll_->_gui_input(event);
            accept_event();
        }
    }
}

Vector2 RichTextLabel::_get_minimum_size() const {
    if (!fit_content_) return {};
    // No width is asked for, since the height follows from the width the label is given.
    return {0, get_content_height()};
}

void RichTextLabel::_size_changed() {
    // Only a new width lays the text out again (relayout compares it).
    update_scroll();
    // Another width can wrap into another number of lines, which changes the height asked for.
    if (fit_content_) minimum_size_changed();
}

void RichTextLabel::_theme_changed() {
    dirty_ = true;
    Control::_theme_changed();
    update_scroll();
}

bool RichTextLabel::has_waving_text() const {
    // Called for its side effect: a stale layout is redone, and that refreshes has_wave_.
    get_layout();
    return has_wave_;
}

void RichTextLabel::advance_wave_time(double dt) {
    wave_time_ += dt;
    if (has_waving_text()) update();
}

void RichTextLabel::_process(double delta) {
    // Only waving text changes from frame to frame; still text keeps its drawing.
    if (has_wave_) advance_wave_time(delta);
}

void RichTextLabel::_draw() {
    auto font = get_font("normal_font");
    if (!font) return;
    GuiPainter p(*this);
    if (p.is_clipped_away()) return;
    const RichTextLayout& l = get_layout();
    GuiPainter::TextOptions opt;
    opt.visible_characters = visible_chars_;
    opt.time = wave_time_;
    opt.shadow = get_color("font_color_shadow");
    if (opt.shadow.a > 0) opt.shadow_offset = Vector2(get_constant("shadow_offset_x"), get_constant("shadow_offset_y"));
    opt.image = [this](const std::string& path) {
        auto it = images_.find(path);
        // A null result is stored too, so a missing picture is asked for once and not at every
        // draw.
        if (it == images_.end()) it = images_.emplace(path, image_texture_provider()(path)).first;
        return it->second;
    };
    // Rounded down so that the text moves by whole pixels.
    const double offset = scroll_active_ && !fit_content_ ? std::floor(scroll_->get_value()) : 0;
    p.text(l, *font, Vector2(0, -offset), get_color("default_color"), opt);
    if (scroll_active_ && !fit_content_ && l.content_height() > get_size().y) {
        p.flush();
        scroll_->paint(p, *this, scroll_->get_rect());
    }
}

}  // namespace engine
