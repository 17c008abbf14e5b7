#pragma once
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "engine/core/error.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node.hpp"

namespace game {

// The save singleton: SAVEDATA of the active slot, the per-run TEMPDATA, and the five slot
// files "dreams/dream_<n>.sav" in the user data folder.
//
// A slot file holds SAVEDATA in the typed text form, sealed with the save pass phrase (a project
// setting, never logged). save() does in the frame only what reads the game: the stamp, every
// "save" group member's share, and the text of SAVEDATA. One writer thread owned by Save seals
// that text (with a key derived once, at start-up) and replaces the file atomically, in the order
// the saves were made: a crash leaves the old or the new save. The outcome comes back on the main
// thread (polled every frame, paused or not, and by wait_for_writes()): on success "... SAVE DONE"
// and `save_completed(slot)`; a write that fails is reported ("SAVE FAILED: <path>" at level 1,
// its error returned by wait_for_writes(), no `save_completed`), leaves the old file as it was and
// puts the old stamp back unless a newer save has stamped SAVEDATA since. A slot file that exists
// but cannot be read (damaged, cut short, sealed with another pass phrase) is copied once to
// "dream_<n>.sav.bak" before the first write over it, so a new game started in that slot never
// destroys it; when that copy fails, the write does not happen.
//
// Whatever reads, lists or deletes a slot waits for the outstanding writes first, so it never
// sees an older file; leaving the tree and the destructor wait for them and join the thread,
// so quitting right after a save keeps it.
class Save : public engine::Node {
    VCLASS(Save, engine::Node)
public:
    Save();
    ~Save() override;
    static void bind(engine::ClassBuilder<Save>& b);
    // The registered singleton (Singletons): get() asserts it is there, try_get() may be null.
    static Save& get();
    static Save* try_get();

    // Start-up: the "dreams" folder (and leftovers of interrupted writes removed), the writer's
    // key, a fresh SAVEDATA.
    void _ready() override;
    // Delivers the writes that finished since the last frame.
    void _process(double delta) override;
    // Waits for the outstanding writes and stops the writer (a later save starts it again).
    void _exit_tree() override;

    // Shared by reference: whoever holds them sees every change.
    engine::Dictionary SAVEDATA;
    engine::Dictionary TEMPDATA;
    int current_save_index = 0;
    // The user data folder + "/dreams/dream_"; a slot's file is this + number + ".sav".
    std::string file_path;

    // Stamps "save_datetime", lets every member of the group "save" write its share
    // (set_savedata(), 0 for success) and hands the text of SAVEDATA to the writer for the
    // active slot; `save_completed(current_save_index)` follows once the file is written.
    // OK means the write was accepted, not that it landed: wait_for_writes() tells that. An
    // error (the writer thread cannot be started) means nothing is written, as for a failed write.
    engine::Error save();
    // Blocks until every accepted write has landed or failed and delivers their outcomes (log,
    // signal, stamp). Returns the first error among the writes that finished since the last
    // call, OK when they all landed, so a failure reported by the frame poll is not lost.
    engine::Error wait_for_writes();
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
    class Writer;
    // A write handed to the writer and not yet delivered, in order.
    struct InFlight {
        int index = 0;
        std::string path;
        engine::Dictionary stamp;  // the stamp this save set (identity, not value, counts)
        bool had_stamp = false;    // what a failure puts back
        engine::Variant old_stamp;
    };

    engine::Dictionary read_slot(int save_index);
    void remove_interrupted_writes(const std::string& folder);
    void put_back_stamp(const InFlight& failed);
    // Takes the finished writes off the writer, in order. `emit` is false while leaving the
    // tree: the outcome is logged and recorded, the listeners are not called.
    void deliver_writes(bool emit);
    void stop_writer();
    // Waits for the outstanding writes and delivers them, leaving their error to wait_for_writes().
    void let_writes_land();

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
    std::unique_ptr<Writer> writer_;
    std::deque<InFlight> in_flight_;
    bool delivering_ = false;
};

}  // namespace game
