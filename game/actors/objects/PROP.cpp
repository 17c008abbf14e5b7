/*
 * Swaps a sprite's texture and frame to match a style and a version. The path of a new texture is
 * derived from that of the current one, so the sprite must already carry a texture of the same
 * family. Changes at run time are checked and logged in _set_texture, while _ready applies the
 * stored style without a message.
 */
#include "game/actors/objects/PROP.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"

namespace game {

VREGISTER(PROP)

void PROP::bind(engine::ClassBuilder<PROP>& b) {
    b.property("version", &PROP::get_version, &PROP::set_version);
    b.property("style", &PROP::get_style, &PROP::set_style);
}

engine::Sprite* PROP::sprite() const { return get_node_as<engine::Sprite>("Sprite"); }

std::string PROP::_get_texture_path() const {
    engine::Sprite* s = sprite();
    return s && s->get_texture() ? s->get_texture()->get_path() : std::string();
}

std::string PROP::texture_prefix() const {
    const std::string path = _get_texture_path();
    const size_t cut = path.find_last_of('_');
    // "stone_regular.png" gives "stone_". A style with an underscore of its own would shift the
    // cut for the next change.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

int PROP::frame_count() const {
    engine::Sprite* s = sprite();
    return s ? s->get_hframes() * s->get_vframes() : 1;
}

void PROP::random_frame() {
    auto& rng = engine::rng::get(RNG_PURPOSE);
    rng.randomize();
    // Frames count from 0, so a sheet of 4 x 2 draws from 0 to 7.
    if (engine::Sprite* s = sprite()) s->set_frame(int(rng.randi_range(0, frame_count() - 1)));
}

void PROP::_set_texture(const std::string& new_style, int64_t new_version) {
    engine::Sprite* s = sprite();
    if (!s) return;
    const std::string prefix = texture_prefix();
    const std::string path = prefix + new_style + ".png";
    // A placement asking for a look the sheet does not have keeps the one it has.
    if (new_version < 0 || new_version > frame_count()) {
        engine::log::error(get_name() + ": prop version " + std::to_string(new_version) + " is outside 0 to " +
                           std::to_string(frame_count()) + "; it keeps version " + std::to_string(version));
        return;
    }
    if (prefix.empty() || !engine::ResourceLoader::exists(path)) {
        engine::log::error(get_name() + ": no texture " + path + " for the style \"" + new_style +
                           "\"; it keeps the style \"" + style + "\"");
        return;
    }
    auto texture = engine::ResourceLoader::load_as<engine::Texture>(path);
    if (!s || !texture) return;
    s->set_texture(texture);
    // Versions count from 1 here: on a sheet of 8 frames, version 8 shows frame 7.
    if (new_version > 0) s->set_frame(int(new_version - 1));
    else random_frame();
    // Stored last, so a rejected request leaves both values describing the look still shown.
    style = new_style;
    version = new_version;
}

void PROP::_set_texture_on_ready() {
    const std::string path = texture_prefix() + style + ".png";
    engine::Sprite* s = sprite();
    if (s && engine::ResourceLoader::exists(path))
        if (auto texture = engine::ResourceLoader::load_as<engine::Texture>(path)) s->set_texture(texture);
    // A version above 0 keeps the frame the sprite already has.
    if (version == 0) random_frame();
}

void PROP::_ready() {
    Super::_ready();
    _set_texture_on_ready();
    self_ready();
}

}  // namespace game
