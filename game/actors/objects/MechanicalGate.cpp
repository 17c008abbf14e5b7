/*
 * Opens and closes a gate from named events, and picks its placement state and texture in _ready.
 * The static functions are pure tables from version to state or event name, so the rules can be
 * read and checked without a node. _ready combines the table with the quest flags, then an event
 * that matches the version's entry calls open or close, with is_open deciding whether there is
 * anything to do.
 */
#include "game/actors/objects/MechanicalGate.hpp"

#include <filesystem>
#include <set>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/global/Effects.hpp"

namespace game {

VREGISTER(MechanicalGate)

void MechanicalGate::bind(engine::ClassBuilder<MechanicalGate>& b) {
    b.property("version", &MechanicalGate::get_version, &MechanicalGate::set_version);
    b.field("style", &MechanicalGate::style);
    b.method("_activate_event", &MechanicalGate::_activate_event, {engine::Variant()});
}

// For the two DFS versions the scene's own open setting is an alternative to the quest flag:
// DFS_UPGRADE with the flag missing but exported_open true still stands open.
bool MechanicalGate::open_when_placed(Versions v, bool exported_open, bool dfs_activated, bool dfs_upgraded) {
    switch (v) {
        case NONE:
        case WISP_KING:
        case CONDUCTOR: return true;
        case DFS_ACTIVATE: return dfs_activated || exported_open;
        case DFS_UPGRADE: return dfs_upgraded || exported_open;
    }
    // Reached only by a number outside the enum, which set_version lets through since it casts
    // whatever integer it is given.
    return exported_open;
}

const char* MechanicalGate::opening_event(Versions v) {
    switch (v) {
        case DFS_ACTIVATE: return "open_dfs_gates";
        case DFS_UPGRADE: return "open_dfs_upgrade_gates";
        case WISP_KING: return "wispking_defeated";
        case CONDUCTOR: return "conductor_defeated";
        case NONE: break;
    }
    return "";
}

// The versions with a closing event are two of those placed open, so for them the closing event
// has to come before the opening one has any effect.
const char* MechanicalGate::closing_event(Versions v) {
    switch (v) {
        case WISP_KING: return "wisp_pentagram_activated";
        case CONDUCTOR: return "activate_conductor";
        default: break;
    }
    return "";
}

void MechanicalGate::_ready() {
    if (Effects* fx = Effects::try_get()) fx->connect(Effects::EVENT_TRIGGERED, this, &MechanicalGate::_activate_event);
    apply_state(open_when_placed(version, is_open, object_utils::has_quest("dfs_activated"),
                                 object_utils::has_quest("dfs_upgraded")),
                OPEN_FRAME);
    // Replaces any style set in the scene, and has to come before apply_texture, which builds the
    // file name from it.
    if (version == DFS_UPGRADE) style = "light";
    if (object_utils::foreground()) apply_texture();
}

void MechanicalGate::apply_texture() {
    const std::string kind = std::filesystem::path(get_filename()).stem().string();
    const std::string orientation = kind == VERTICAL_SCENE ? "Vertical" : "";
    // A vertical gate of style "light" gives
    // "actors/objects/assets/MechanicalGateVertical_light.png"; other scenes leave the orientation
    // out.
    const std::string path = std::string(TEXTURE_PREFIX) + orientation + "_" + style + ".png";
    engine::Sprite* sprite = Sprite();
    if (!sprite) return;
    std::shared_ptr<engine::Texture> texture =
        engine::ResourceLoader::exists(path) ? engine::Texture::load(path) : nullptr;
    if (!texture) {
        // Logged once per path: every gate of a room would repeat it.
        static std::set<std::string> reported;
        if (reported.insert(path).second)
            engine::log::error("MechanicalGate " + get_name() + ": no texture " + path + " for style \"" + style +
                               "\"; the scene's texture stays");
        return;
    }
    sprite->set_texture(texture);
}

void MechanicalGate::_activate_event(const std::string& event_name, const engine::Variant&) {
    // An empty name means the version has no such event. It is tested first so that an event with
    // an empty name cannot match it.
    const std::string opening = opening_event(version), closing = closing_event(version);
    // A gate already in the asked state stays still: replaying its animation would show it
    // snapping shut and opening again.
    if (!opening.empty() && event_name == opening && !is_open) open();
    else if (!closing.empty() && event_name == closing && is_open) close();
}

}  // namespace game
