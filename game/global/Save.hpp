#pragma once
#include <set>
#include <string>

#include "engine/core/error.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node.hpp"

namespace game {

// The save singleton: SAVEDATA of the active slot, the per-run TEMPDATA, and the five slot
// files "dreams/dream_<n>.sav" in the user data folder.
//
// A slot file holds SAVEDATA in the typed text form, sealed with the save pass phrase (a
// project setting, never logged). Every write replaces the file atomically: a crash leaves the
// old or the new save. A write that fails is reported ("SAVE FAILED: <path>" at level 1, an
// error code, no `save_completed`) and leaves the old file as it was. A slot file that exists
// but cannot be read (damaged, cut short, sealed with another pass phrase) is copied once to
// "dream_<n>.sav.bak" before the first write over it, so a new game started in that slot
// never destroys it.
class Save : public engine::Node {
    VCLASS(Save, engine::Node)
public:
    Save();
    ~Save() override;
    static void bind(engine::ClassBuilder<Save>& b);
    // The registered singleton (Singletons): get() asserts it is there, try_get() may be null.
    static Save& get();
    static Save* try_get();

    // Start-up: the "dreams" folder (and leftovers of interrupted writes removed), a fresh
    // SAVEDATA.
    void _ready() override;

    // Shared by reference: whoever holds them sees every change.
    engine::Dictionary SAVEDATA;
    engine::Dictionary TEMPDATA;
    int current_save_index = 0;
    // The user data folder + "/dreams/dream_"; a slot's file is this + number + ".sav".
    std::string file_path;

    // Stamps "save_datetime", lets every member of the group "save" write its share
    // (set_savedata(), 0 for success), writes the active slot and emits
    // `save_completed(current_save_index)`. The error of a failed write is returned.
    engine::Error save();
    // Reads and completes one slot; empty when the slot is empty or unreadable. With
    // `make_active` the slot becomes the active one and the result (a new game for an empty
    // slot) becomes SAVEDATA, the very dictionary returned.
    engine::Dictionary load_savedata_from_file(int save_index, bool make_active = false);
    engine::Error delete_save_file(int save_index);
    // Empties the old TEMPDATA in place (for whoever still holds it), then starts a new one.
    void create_temp_dict();
    // A new default SAVEDATA, a new dictionary at each call.
    engine::Dictionary _create_save_dict() const;

    // Adds every default key that `loaded` lacks, recursing into dictionaries that both have
    // and that are not empty in `loaded`. Stored values and extra keys stay.
    static void complete_save(engine::Dictionary& loaded, const engine::Dictionary& defaults);

    std::string slot_path(int save_index) const;

private:
    engine::Dictionary read_slot(int save_index);
    // Before the first write over a slot whose file this run has not read successfully: when
    // that file cannot be read, its bytes go to "<slot>.bak". An error means the bytes could
    // not be kept, and the slot must not be written.
    engine::Error keep_unreadable_slot(int save_index);
    void remove_interrupted_writes(const std::string& folder);

    // Bound forms.
    int64_t save_bound() { return int64_t(save()); }
    engine::Dictionary load_bound(int64_t index, bool make_active) {
        return load_savedata_from_file(int(index), make_active);
    }
    int64_t delete_bound(int64_t index) { return int64_t(delete_save_file(int(index))); }
    engine::Dictionary get_savedata() const { return SAVEDATA; }
    engine::Dictionary get_tempdata() const { return TEMPDATA; }

    std::string passphrase_;
    // Slots whose file this run has read or written: known to hold a readable save.
    std::set<int> trusted_slots_;
};

}  // namespace game
