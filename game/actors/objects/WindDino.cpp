/*
 * Dresses a dinosaur head from two properties and animates it to the music. The setters both store
 * a value and apply it to the sprite and its children, and _ready() runs them again before it
 * connects to the beat and starts the sound.
 */
#include "game/actors/objects/WindDino.hpp"

#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/global/Music.hpp"

namespace game {

VREGISTER(WindDino)

void WindDino::bind(engine::ClassBuilder<WindDino>& b) {
    b.property("version", &WindDino::get_version, &WindDino::set_version);
    b.property("angle", &WindDino::get_angle, &WindDino::set_angle);
    b.method("_on_music_beat", &WindDino::_on_music_beat);
}

void WindDino::set_version(const std::string& v) {
    const std::string path = "actors/objects/assets/DinoWindHead_" + v + ".png";
    auto texture = object_utils::texture_if_exists(path);
    // A version without a picture changes nothing: the old name, texture and eyes stay together.
    if (!texture) return;
    version = v;
    set_texture(texture);
    // Any name but "vertical" that has a picture shows the single EyeH instead of the pair.
    const bool vertical = v == "vertical";
    for (const char* eye : {"EyeL", "EyeR"})
        if (auto* e = get_node_as<engine::Node2D>(eye)) e->set_visible(vertical);
    if (auto* e = get_node_as<engine::Node2D>("EyeH")) e->set_visible(!vertical);
}

void WindDino::set_angle(double a) {
    angle = a;
    if (auto* neck = get_node_as<engine::Node2D>("Neck")) neck->set_rotation_degrees(a);
}

void WindDino::_ready() {
    Super::_ready();
    // Applies the defaults, which never passed through the setters, and values set before the
    // child nodes could be found.
    set_version(version);
    set_angle(angle);
    // Without the music object the head is still set up, but no beat reaches it.
    if (Music* music = Music::try_get()) music->connect(Music::SIGNAL_MUSIC_BEAT, this, &WindDino::_on_music_beat);
    if (engine::Node* sound = get_node_or_null("AudioStreamPlayer2D")) sound->call_if_exists("play");
}

void WindDino::_on_music_beat() {
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("blow"))
        anim->play("blow");
}

}  // namespace game
