/*
 * Calls static_class_info() on one control class after another, then hands over to
 * register_theme_resources(). Nothing is taken from the calls, so they matter only for what they
 * set up on the way. The function takes no input and keeps no state of its own; what counts is
 * which classes are listed and in what order.
 */
#include "engine/gui/register_gui_types.hpp"

#include "engine/gui/base_button.hpp"
#include "engine/gui/box_container.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/center_container.hpp"
#include "engine/gui/check_box.hpp"
#include "engine/gui/check_button.hpp"
#include "engine/gui/color_rect.hpp"
#include "engine/gui/grid_container.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/margin_container.hpp"
#include "engine/gui/nine_patch_rect.hpp"
#include "engine/gui/panel.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/scroll_bar.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/slider.hpp"
#include "engine/gui/text_edit.hpp"
#include "engine/gui/texture_button.hpp"
#include "engine/gui/texture_progress.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/gui/theme_resources.hpp"
#include "engine/gui/touch_screen_button.hpp"

namespace engine {

// Base classes stand before the classes built on them: Range before ScrollBar, ScrollBar before
// VScrollBar and HScrollBar, Container before ScrollContainer. A new control needs its own line
// after that of its base, or this function does not reach it.
void register_gui_types() {
    Control::static_class_info();
    BaseButton::static_class_info();
    Button::static_class_info();
    CheckBox::static_class_info();
    CheckButton::static_class_info();
    TextureButton::static_class_info();
    Range::static_class_info();
    Slider::static_class_info();
    HSlider::static_class_info();
    VSlider::static_class_info();
    ScrollBar::static_class_info();
    VScrollBar::static_class_info();
    HScrollBar::static_class_info();
    Container::static_class_info();
    BoxContainer::static_class_info();
    VBoxContainer::static_class_info();
    HBoxContainer::static_class_info();
    GridContainer::static_class_info();
    MarginContainer::static_class_info();
    CenterContainer::static_class_info();
    PanelContainer::static_class_info();
    Panel::static_class_info();
    ScrollContainer::static_class_info();
    Label::static_class_info();
    RichTextLabel::static_class_info();
    LineEdit::static_class_info();
    TextEdit::static_class_info();
    TextureRect::static_class_info();
    NinePatchRect::static_class_info();
    TextureProgress::static_class_info();
    ColorRect::static_class_info();
    TouchScreenButton::static_class_info();
    // Runs last, after the control classes above have been gone through.
    register_theme_resources();
}

}  // namespace engine
