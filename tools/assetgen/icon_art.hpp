#pragma once
#include "tools/assetgen/image.hpp"
#include "tools/assetgen/manifest.hpp"

namespace assetgen {

// Prompt icons: a key cap with the key's name (wider caps for longer names), a mouse with the
// pressed button lit, or a joypad button in the look of its pad family (coloured letters,
// shape symbols, shoulder and trigger tabs, a direction pad with one arm lit).
Image render_icon(const IconSpec& spec);

}  // namespace assetgen
