#include "engine/gui/text_edit.hpp"

#include <algorithm>

namespace engine {

VREGISTER(TextEdit)

int TextEdit::get_line_count() const { return 1 + int(std::count(text_.begin(), text_.end(), '\n')); }

}  // namespace engine
