#pragma once
#include "engine/gui/line_edit.hpp"

namespace engine {

// A multi-line text field: like LineEdit, with Enter starting a new line. Up and down are
// left to focus navigation.
class TextEdit : public LineEdit {
    VCLASS(TextEdit, LineEdit)
public:
    TextEdit() { set_name("TextEdit"); }
    int get_line_count() const;
    // Line after line from the top, scrolled so the caret's line is in view.
    void _draw() override;

protected:
    bool is_multiline() const override { return true; }
};

}  // namespace engine
