#include "game/global/Save.hpp"

#include "engine/core/encrypted_file.hpp"
#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/strings.hpp"
#include "engine/core/variant_text.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Singletons.hpp"

namespace game {

using engine::Array;
using engine::Dictionary;
using engine::Error;
using engine::Variant;

VREGISTER(Save)

void Save::bind(engine::ClassBuilder<Save>& b) {
    b.property_ro("SAVEDATA", &Save::get_savedata);
    b.property_ro("TEMPDATA", &Save::get_tempdata);
    b.field("current_save_index", &Save::current_save_index);
    b.method("save", &Save::save_bound);
    b.method("load_savedata_from_file", &Save::load_bound, {Variant(false)});
    b.method("delete_save_file", &Save::delete_bound);
    b.method("create_temp_dict", &Save::create_temp_dict);
    b.method("_create_save_dict", &Save::_create_save_dict);
    b.signal(names::SAVE_COMPLETED, {"save_idx"});
}

Save::Save() {
    set_name(names::SAVE);
    file_path = engine::fs::user_data_dir() + "/dreams/dream_";
    // Read once; it only ever goes to the encrypted file functions.
    passphrase_ = engine::ProjectSettings::get_setting(engine::settings::SAVE_PASSPHRASE, "").to_string();
    SAVEDATA = _create_save_dict();
}

Save::~Save() { Singletons::remove(*this); }

Save& Save::get() {
    return Singletons::expect<Save>(
        "Save::get() before the singletons were added; use Save::try_get() where it may be absent");
}

Save* Save::try_get() { return Singletons::find<Save>(); }

void Save::_ready() {
    Helper::print("----------init save----------");
    const std::string folder = engine::fs::user_data_dir() + "/dreams";
    if (!engine::fs::dir_exists(folder)) {
        Error err = engine::fs::make_dir_recursive(folder);
        // An unusable user folder was reported once at start-up.
        if (err != Error::OK && engine::fs::is_user_data_writable())
            Helper::debug_output("The save folder cannot be made: " + folder + " (" + engine::error_name(err) + ")", 1);
    }
    remove_interrupted_writes(folder);
    SAVEDATA = _create_save_dict();
    Helper::print("---");
    Helper::print("");
}

void Save::remove_interrupted_writes(const std::string& folder) {
    // A write killed half way leaves its temporary (".dream_<n>.sav.tmp...") behind; the slot
    // itself is intact, so the leftover is only clutter.
    std::vector<std::string> names;
    if (engine::fs::list_dir(folder, names) != Error::OK) return;
    for (const std::string& name : names)
        if (engine::str::begins_with(name, ".dream_") && engine::str::contains(name, ".sav.tmp"))
            engine::fs::remove_file(folder + "/" + name);
}

std::string Save::slot_path(int save_index) const { return file_path + std::to_string(save_index) + ".sav"; }

Dictionary Save::_create_save_dict() const {
    return Dictionary{
        {"gameversion", engine::ProjectSettings::get_version()},
        {"achievements", Dictionary()},
        {"abilities", Dictionary{{"MAP_FRM", true}}},
        {"backpack", Dictionary()},
        {"dandelions", Dictionary()},
        {"elevators", Dictionary()},
        {"eyeballs", Dictionary()},
        {"gifts", Dictionary{{"DFSCustomization", -1}}},
        {"items", Dictionary()},
        {"letters", Dictionary()},
        {"objects", Dictionary()},
        {"quests", Dictionary{{"mainquest", "activate_dfs"}, {"mrrazezari", 0}, {"rainbowcolor", Array{0, 0, 0}}}},
        {"recipes", Dictionary()},
        {"rooms", Dictionary()},
        {"teleporters", Dictionary()},
        {"savepoints", Dictionary()},
        {"playtime", 0.0},
        {"killcount", 0},
        {"deathcount", 0},
        {"max_health", 4},
        {"ingredients", 0},
        {"saveposition", engine::Vector2(0, 0)},
        {"save_is_outside", true},
        {"save_datetime", Dictionary()},
    };
}

void Save::complete_save(Dictionary& loaded, const Dictionary& defaults) {
    for (const auto& [key, fallback] : defaults) {
        if (!loaded.has(key)) {
            loaded.set(key, fallback);
            continue;
        }
        const Variant stored = loaded.get(key);
        // An empty stored dictionary stays empty: a save without abilities does not gain the
        // default map.
        if (stored.type() == Variant::Type::DICTIONARY && fallback.type() == Variant::Type::DICTIONARY &&
            !stored.to_dictionary().empty()) {
            Dictionary inner = stored.to_dictionary();
            complete_save(inner, fallback.to_dictionary());
        }
    }
}

Error Save::save() {
    // The stamp goes into the file; should the write fail, the old one comes back, so that a
    // game never saved does not look saved.
    const bool had_stamp = SAVEDATA.has("save_datetime");
    const Variant old_stamp = SAVEDATA.get("save_datetime", Variant());
    SAVEDATA.set("save_datetime", engine::os::get_datetime().to_dictionary());

    if (engine::SceneTree* tree = get_tree()) {
        std::vector<engine::Handle<engine::Node>> members;
        for (engine::Node* n : tree->get_nodes_in_group(names::GROUP_SAVE)) members.emplace_back(n);
        for (const auto& handle : members) {
            engine::Node* member = handle.get();
            if (!member || !member->has_method("set_savedata")) continue;
            if (member->call("set_savedata").to_int() != 0)
                Helper::debug_output("Error on saving object " + member->get_name(), 1);
        }
    }

    const int index = current_save_index;
    const std::string path = slot_path(index);
    Helper::debug_output("SAVING ...", 2);
    Error err = keep_unreadable_slot(index);
    if (err == Error::OK) {
        engine::fs::make_dir_recursive(engine::str::get_base_dir(path));
        err = engine::EncryptedFile::write(path, engine::var_to_str(SAVEDATA), passphrase_);
    }
    if (err != Error::OK) {
        if (had_stamp) SAVEDATA.set("save_datetime", old_stamp);
        else SAVEDATA.erase("save_datetime");
        Helper::debug_output("SAVE FAILED: " + path, 1);
        return err;
    }
    trusted_slots_.insert(index);
    if (Helper::debug_level() >= 3) Helper::debug_output(Variant(SAVEDATA).to_string(), 3);
    Helper::debug_output("... SAVE DONE", 2);
    emit_signal(names::SAVE_COMPLETED, index);
    return Error::OK;
}

Error Save::keep_unreadable_slot(int save_index) {
    if (trusted_slots_.count(save_index)) return Error::OK;
    const std::string path = slot_path(save_index);
    if (!engine::fs::file_exists(path)) return Error::OK;
    std::string bytes;
    Error err = engine::fs::read_file(path, bytes);
    if (err != Error::OK) return err;
    std::string text;
    Variant parsed;
    if (engine::EncryptedFile::open(bytes, passphrase_, text) == Error::OK &&
        engine::str_to_var(text, parsed) == Error::OK && parsed.type() == Variant::Type::DICTIONARY)
        return Error::OK;
    const std::string backup = path + ".bak";
    err = engine::fs::write_file_atomic(backup, bytes);
    if (err != Error::OK) {
        Helper::debug_output("The unreadable save " + path + " could not be kept as " + backup, 1);
        return err;
    }
    Helper::debug_output("The unreadable save " + path + " was kept as " + backup, 1);
    return Error::OK;
}

Dictionary Save::read_slot(int save_index) {
    const std::string path = slot_path(save_index);
    if (!engine::fs::file_exists(path)) return {};
    // Trusted again only once this read succeeds: until then the file is kept before a write.
    trusted_slots_.erase(save_index);
    std::string text;
    Error err = engine::EncryptedFile::read(path, passphrase_, text);
    if (err != Error::OK) {
        Helper::debug_output("The save " + path + " cannot be read (" + engine::error_name(err) + ")", 1);
        return {};
    }
    if (text.empty()) return {};
    Variant parsed;
    engine::VariantTextError where;
    err = engine::str_to_var(text, parsed, &where);
    if (err != Error::OK || parsed.type() != Variant::Type::DICTIONARY) {
        Helper::debug_output("The save " + path + " holds no save data" +
                                 (err != Error::OK ? " (line " + std::to_string(where.line) + ": " + where.message + ")"
                                                   : std::string()),
                             1);
        return {};
    }
    trusted_slots_.insert(save_index);
    return parsed.to_dictionary();
}

Dictionary Save::load_savedata_from_file(int save_index, bool make_active) {
    Helper::debug_output("LOADING SAVEGAME " + std::to_string(save_index), 1);
    Dictionary result = read_slot(save_index);
    if (result.empty()) Helper::debug_output("SAVEGAME NOT FOUND: " + slot_path(save_index), 3);
    else complete_save(result, _create_save_dict());
    if (make_active) {
        if (result.empty()) result = _create_save_dict();
        current_save_index = save_index;
        SAVEDATA = result;
        if (Helper::debug_level() >= 3) Helper::debug_output(Variant(SAVEDATA).to_string(), 3);
    }
    return result;
}

Error Save::delete_save_file(int save_index) {
    const std::string path = slot_path(save_index);
    Helper::debug_output("DELETING SAVEGAME: " + path, 2);
    trusted_slots_.erase(save_index);
    return engine::fs::remove_file(path);
}

void Save::create_temp_dict() {
    if (!TEMPDATA.empty()) TEMPDATA.clear();
    TEMPDATA = Dictionary{{"start_position", engine::Vector2(0, 0)}, {"save_is_outside", true}, {"spawn", true}};
}

}  // namespace game
