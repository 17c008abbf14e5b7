/*
 * Gives a disguised musician the picture and dialog that belong to its version string, and removes
 * it when it comes on screen too late in the elephant's story. The version may be set before the
 * children exist, so _ready applies it again and then hands the dialog id to the trigger.
 */
#include "game/actors/objects/Beggar.hpp"

#include <algorithm>
#include <iterator>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "game/actors/npcs/SPIRIT_ANIMAL.hpp"
#include "game/actors/objects/DialogTrigger.hpp"

namespace game {

VREGISTER(Beggar)

namespace {
constexpr const char* VERSIONS[] = {"violinA", "violinB", "viola", "cello"};
}

void Beggar::bind(engine::ClassBuilder<Beggar>& b) {
    b.property("version", &Beggar::get_version, &Beggar::set_version);
    b.method("_on_VisibilityNotifier2D_screen_entered", &Beggar::_on_VisibilityNotifier2D_screen_entered);
}

std::string Beggar::dialog_id() const {
    // The index in VERSIONS is the number in the id: "viola" is at 2 and gives
    // "QUARTET_DISGUISED_2". An unknown version falls through to 0.
    for (int i = 0; i < 4; ++i)
        if (version == VERSIONS[i]) return "QUARTET_DISGUISED_" + std::to_string(i);
    return "QUARTET_DISGUISED_0";
}

void Beggar::set_version(const std::string& v) {
    version = v;
    const std::string path = "actors/npcs/assets/Quartet_" + v + "_beggar.png";
    // Without a file for this version the sprite keeps the texture it has.
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite"); sprite && engine::ResourceLoader::exists(path))
        if (auto texture = engine::ResourceLoader::load_as<engine::Texture>(path)) sprite->set_texture(texture);
}

void Beggar::_ready() {
    Super::_ready();
    // An unknown version is only reported; the beggar still works, with the fallback dialog.
    if (std::find(std::begin(VERSIONS), std::end(VERSIONS), version) == std::end(VERSIONS))
        engine::log::error(get_filename() + " " + get_name() + ": beggar version \"" + version +
                           "\" is none of violinA, violinB, viola, cello; it keeps the first one's look and words");
    set_version(version);
    if (auto* trigger = get_node_as<DialogTrigger>("DialogTrigger")) trigger->dialogid = dialog_id();
}

void Beggar::_on_VisibilityNotifier2D_screen_entered() {
    const std::optional<int64_t> stage = SPIRIT_ANIMAL::stage_of("elephant");
    // No recorded stage leaves the beggar in place.
    if (stage && *stage >= SPIRIT_ANIMAL::PREBOSS) queue_free();
}

}  // namespace game
