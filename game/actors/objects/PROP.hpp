#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"

namespace engine {
class Sprite;
}

namespace game {

// Base of the decorations that choose their look from a style and a version. The texture of
// every style lies beside the current one, "<base>_<style>.png"; the sprite's sheet holds the
// versions as frames. Version 0 shows a random frame; n > 0 frame n - 1.
class PROP : public engine::Node2D {
    VCLASS(PROP, engine::Node2D)
public:
    static constexpr const char* RNG_PURPOSE = "props";

    static void bind(engine::ClassBuilder<PROP>& b);
    // Loads the texture of the current style (and a random frame for version 0), then
    // self_ready().
    void _ready() override;

    // --- in this order
    // The path of the sprite's current texture (empty without one).
    std::string _get_texture_path() const;
    // Takes the style's texture and the version's frame; a version beyond the frames or a style
    // without a texture changes nothing.
    virtual void _set_texture(const std::string& new_style, int64_t new_version);
    virtual void _set_texture_on_ready();
    // The prop kind's set-up, after the texture; empty in the base.
    virtual void self_ready() {}

    int64_t get_version() const { return version; }
    void set_version(int64_t v) { _set_texture(style, v); }
    const std::string& get_style() const { return style; }
    void set_style(const std::string& s) { _set_texture(s, version); }

    int64_t version = 0;
    std::string style = "regular";

protected:
    engine::Sprite* sprite() const;
    // "<base>_" of the current texture: cut after its last underscore.
    virtual std::string texture_prefix() const;
    int frame_count() const;
    void random_frame();
};

}  // namespace game
