#pragma once
#include <string>

#include "game/actors/objects/GATE.hpp"

namespace game {

// A gate tied by its version to quest flags and story events. Nothing is saved: a gate whose
// room is placed anew stands as the table of placement states says.
//
//   version       open when placed               opened by                 closed by
//   NONE          always                         -                         -
//   DFS_ACTIVATE  quest flag "dfs_activated"     "open_dfs_gates"          -
//   DFS_UPGRADE   quest flag "dfs_upgraded"      "open_dfs_upgrade_gates"  -
//   WISP_KING     always                         "wispking_defeated"       "wisp_pentagram_activated"
//   CONDUCTOR     always                         "conductor_defeated"      "activate_conductor"
class MechanicalGate : public GATE {
    VCLASS(MechanicalGate, GATE)
public:
    enum Versions { NONE, DFS_ACTIVATE, DFS_UPGRADE, WISP_KING, CONDUCTOR };
    static constexpr int OPEN_FRAME = 11;
    static constexpr const char* VERTICAL_SCENE = "MechanicalGateVertical";
    static constexpr const char* TEXTURE_PREFIX = "actors/objects/assets/MechanicalGate";

    static void bind(engine::ClassBuilder<MechanicalGate>& b);
    // Connects to the story events, applies the placement state without animation and, inside
    // the world (a foreground exists), the texture of its orientation and style.
    void _ready() override;
    void _activate_event(const std::string& event_name, const engine::Variant& args = {});

    // The placement state for a version and the quest flags.
    static bool open_when_placed(Versions version, bool exported_open, bool dfs_activated, bool dfs_upgraded);
    // The event that opens (or closes) a version; empty for none.
    static const char* opening_event(Versions version);
    static const char* closing_event(Versions version);

    Versions version = NONE;
    std::string style = "regular";

private:
    void apply_texture();
    int64_t get_version() const { return version; }
    void set_version(int64_t v) { version = Versions(v); }
};

}  // namespace game
