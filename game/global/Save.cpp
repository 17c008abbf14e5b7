#include "game/global/Save.hpp"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

namespace {

// A line for the game's log, written on the main thread when the write is delivered.
struct LogLine {
    std::string text;
    int level = 1;
};

// Before the first write over a slot whose file this run has not read successfully: when that
// file cannot be read, its bytes go to "<slot>.bak". An error means the bytes could not be
// kept, and the slot must not be written.
Error keep_unreadable_slot(const std::string& path, const std::string& passphrase, std::vector<LogLine>& log) {
    if (!engine::fs::file_exists(path)) return Error::OK;
    std::string bytes;
    Error err = engine::fs::read_file(path, bytes);
    if (err != Error::OK) return err;
    std::string text;
    Variant parsed;
    if (engine::EncryptedFile::open(bytes, passphrase, text) == Error::OK &&
        engine::str_to_var(text, parsed) == Error::OK && parsed.type() == Variant::Type::DICTIONARY)
        return Error::OK;
    const std::string backup = path + ".bak";
    err = engine::fs::write_file_atomic(backup, bytes);
    if (err != Error::OK) {
        log.push_back({"The unreadable save " + path + " could not be kept as " + backup, 1});
        return err;
    }
    log.push_back({"The unreadable save " + path + " was kept as " + backup, 1});
    return Error::OK;
}

}  // namespace

// One thread that writes the slots in the order they were handed over. The main thread puts
// writes in and takes outcomes out; the thread touches no node and no dictionary, only the
// text, the path and the files. One mutex guards both queues; the thread never holds it while
// it writes.
class Save::Writer {
public:
    struct Job {
        std::string path;
        std::string text;
        bool check_unreadable = false;  // the slot is not known to hold a readable save
    };
    struct Outcome {
        Error err = Error::OK;
        std::vector<LogLine> log;
    };

    explicit Writer(const std::string& passphrase) : passphrase_(passphrase) {}
    ~Writer() { stop(); }

    // False when the thread cannot be started.
    bool push(Job job) {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            stopping_ = false;
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        jobs_.push_back(std::move(job));
        ++outstanding_;
        work_.notify_one();
        return true;
    }
    // Derives the key now, on the calling thread, unless it is there or the thread runs (and
    // derives it itself before its first write).
    void prepare_key() {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable() && !key_.is_ready()) (void)key_.derive(passphrase_);
    }
    // Until every job handed over has an outcome.
    void wait() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return outstanding_ == 0; });
    }
    bool pop(Outcome& out) {
        std::lock_guard lock(mutex_);
        if (done_.empty()) return false;
        out = std::move(done_.front());
        done_.pop_front();
        return true;
    }
    Error take_first_error() {
        std::lock_guard lock(mutex_);
        return std::exchange(first_error_, Error::OK);
    }
    // Writes what is queued, then joins the thread.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) return;
            stopping_ = true;
            work_.notify_one();
        }
        thread_.join();
    }

private:
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            Outcome outcome = write(job);
            std::lock_guard lock(mutex_);
            if (first_error_ == Error::OK) first_error_ = outcome.err;
            done_.push_back(std::move(outcome));
            --outstanding_;
            idle_.notify_all();
        }
    }

    Outcome write(const Job& job) {
        Outcome out;
        if (job.check_unreadable) out.err = keep_unreadable_slot(job.path, passphrase_, out.log);
        if (out.err != Error::OK) return out;
        engine::fs::make_dir_recursive(engine::str::get_base_dir(job.path));
        // Derived once per run (at start-up, or here for a Save that never entered the tree).
        if (!key_.is_ready()) out.err = key_.derive(passphrase_);
        if (out.err == Error::OK) out.err = engine::EncryptedFile::write(job.path, job.text, key_);
        return out;
    }

    const std::string& passphrase_;
    engine::EncryptedFile::Key key_;  // the thread's own
    std::mutex mutex_;
    std::condition_variable work_, idle_;
    std::deque<Job> jobs_;
    std::deque<Outcome> done_;
    int outstanding_ = 0;
    Error first_error_ = Error::OK;
    bool stopping_ = false;
    std::thread thread_;
};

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
    // Outcomes are delivered while the game is paused too.
    set_pause_mode(engine::PauseMode::PROCESS);
}

Save::~Save() {
    stop_writer();
    deliver_writes(false);
    Singletons::remove(*this);
}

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
    // The key costs about a millisecond: paid here at start-up rather than in the frame of the
    // first save. Should it fail, the writer tries again before its first write.
    if (!writer_) writer_ = std::make_unique<Writer>(passphrase_);
    writer_->prepare_key();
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
    InFlight write;
    write.index = current_save_index;
    write.path = slot_path(write.index);
    write.had_stamp = SAVEDATA.has("save_datetime");
    write.old_stamp = SAVEDATA.get("save_datetime", Variant());
    write.stamp = engine::os::get_datetime().to_dictionary();
    SAVEDATA.set("save_datetime", write.stamp);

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

    Helper::debug_output("SAVING ...", 2);
    if (Helper::debug_level() >= 3) Helper::debug_output(Variant(SAVEDATA).to_string(), 3);
    Writer::Job job{write.path, engine::var_to_str(SAVEDATA), trusted_slots_.count(write.index) == 0};
    if (!writer_) writer_ = std::make_unique<Writer>(passphrase_);
    if (!writer_->push(std::move(job))) {
        put_back_stamp(write);
        Helper::debug_output("The save writer cannot be started", 1);
        Helper::debug_output("SAVE FAILED: " + write.path, 1);
        return Error::ERR_CANT_CREATE;
    }
    in_flight_.push_back(std::move(write));
    return Error::OK;
}

void Save::put_back_stamp(const InFlight& failed) {
    const Variant current = SAVEDATA.get("save_datetime", Variant());
    if (current.type() == Variant::Type::DICTIONARY && current.to_dictionary().same_storage(failed.stamp)) {
        if (failed.had_stamp) SAVEDATA.set("save_datetime", failed.old_stamp);
        else SAVEDATA.erase("save_datetime");
        return;
    }
    // A newer save stamped SAVEDATA since and stays; should it fail too, it must put back what
    // this one found, not this one's stamp.
    for (InFlight& later : in_flight_)
        if (later.old_stamp.type() == Variant::Type::DICTIONARY &&
            later.old_stamp.to_dictionary().same_storage(failed.stamp)) {
            later.had_stamp = failed.had_stamp;
            later.old_stamp = failed.old_stamp;
        }
}

void Save::_process(double) {
    if (writer_ && !in_flight_.empty()) deliver_writes(true);
}

void Save::_exit_tree() {
    stop_writer();
    deliver_writes(false);
}

void Save::stop_writer() {
    if (writer_) writer_->stop();
}

Error Save::wait_for_writes() {
    if (!writer_) return Error::OK;
    writer_->wait();
    const Error first = writer_->take_first_error();
    deliver_writes(true);
    return first;
}

void Save::let_writes_land() {
    if (!writer_) return;
    writer_->wait();
    deliver_writes(true);
}

void Save::deliver_writes(bool emit) {
    // A listener that reads a slot waits for the writes; the outer loop goes on delivering, in order.
    if (delivering_ || !writer_) return;
    delivering_ = true;
    Writer::Outcome outcome;
    while (!in_flight_.empty() && writer_->pop(outcome)) {
        const InFlight write = std::move(in_flight_.front());
        in_flight_.pop_front();
        for (const LogLine& line : outcome.log) Helper::debug_output(line.text, line.level);
        if (outcome.err != Error::OK) {
            put_back_stamp(write);
            Helper::debug_output("SAVE FAILED: " + write.path, 1);
            continue;
        }
        trusted_slots_.insert(write.index);
        Helper::debug_output("... SAVE DONE", 2);
        if (emit) emit_signal(names::SAVE_COMPLETED, write.index);
    }
    delivering_ = false;
}

Dictionary Save::read_slot(int save_index) {
    // Never an older file than the last save made.
    let_writes_land();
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
    // A write still on its way would bring the file back.
    let_writes_land();
    trusted_slots_.erase(save_index);
    return engine::fs::remove_file(path);
}

void Save::create_temp_dict() {
    if (!TEMPDATA.empty()) TEMPDATA.clear();
    TEMPDATA = Dictionary{{"start_position", engine::Vector2(0, 0)}, {"save_is_outside", true}, {"spawn", true}};
}

}  // namespace game
