#pragma once
#include <string>

#include "tools/assetgen/image.hpp"
#include "tools/assetgen/manifest.hpp"

namespace assetgen {

// Placeholder art: a silhouette of the asked shape in a colour of its own, with a dark rim.
// Frames of an animation sheet move (bob, steps, flicker, a travelling glint) so a tester sees
// the animation run; frames of a distinct sheet differ in hue and carry their number.
Image render_sprite(const std::string& path, const SpriteSpec& spec);

// The base colour of a path when the manifest gives none: a saturated hue from its name.
Rgba colour_for(const std::string& path);

}  // namespace assetgen
