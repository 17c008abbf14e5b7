#pragma once
#include "game/actors/objects/PROP.hpp"

namespace game {

// A prop with one texture per style and version, "<base>_<style>_<version>.png", and an
// "idle" animation. (Texture folders carry no underscore: the prefix ends at the first one.)
class ANIMATED_PROP : public PROP {
    VCLASS(ANIMATED_PROP, PROP)
public:
    static void bind(engine::ClassBuilder<ANIMATED_PROP>&) {}
    void _set_texture(const std::string& new_style, int64_t new_version) override;
    void _set_texture_on_ready() override;
    // Plays "idle".
    void self_ready() override;

protected:
    std::string texture_prefix() const override;
    void play(const char* animation);
};

}  // namespace game
