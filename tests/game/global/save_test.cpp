/*
 * Exercises Save from the default dictionary down to the encrypted slot files, including damaged
 * slots, failing disks and a killed process. save() collects data from the group "save", stamps
 * SAVEDATA and hands the write over to run later. The outcome arrives through wait_for_writes() or
 * the frame poll, which is when save_completed is emitted or a failure is logged. Tests therefore
 * wait before they look at a file or count signals. The fixture helpers read and write slots
 * directly through EncryptedFile, so that results do not rest on Save's own loading.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <chrono>
#include <random>
#include <thread>

#include "engine/core/encrypted_file.hpp"
#include "engine/core/log.hpp"
#include "engine/core/variant_text.hpp"
#include "game/global/Config.hpp"
#include "game/global/Save.hpp"
#include "global_fixture.hpp"

using namespace engine;
using game::Save;

namespace {

// A member of the group "save" that writes its share and returns a code.
class SaveMember : public Node {
    VCLASS(SaveMember, Node)
public:
    // Save reaches group members by method name, so the method has to be registered under exactly
    // this one.
    static void bind(ClassBuilder<SaveMember>& b) { b.method("set_savedata", &SaveMember::set_savedata); }
    int64_t set_savedata() {
        ++calls;
        // Writes into the live dictionary, so the value must already be part of the file written
        // by the same save().
        if (auto* s = Save::try_get()) s->SAVEDATA.set("max_health", 7);
        return result;
    }
    // Anything other than 0 makes Save log an error that names the node.
    int64_t result = 0;
    int calls = 0;
};
VREGISTER(SaveMember)

class SaveTest : public GlobalFixture {
protected:
    void SetUp() override {
        start();
        save = &Save::get();
    }
    std::string slot(int n) const { return user_dir + "/dreams/dream_" + std::to_string(n) + ".sav"; }
    // Asks the setting on each call, so a test that changes the phrase has to copy the old one
    // first.
    std::string phrase() const { return ProjectSettings::get_setting(settings::SAVE_PASSPHRASE).to_string(); }
    // Does not wait for pending writes, so callers wait beforehand. An unreadable file gives an
    // empty dictionary.
    Dictionary read_slot_directly(int n) const {
        std::string text;
        if (EncryptedFile::read(slot(n), phrase(), text) != Error::OK) return {};
        Variant v;
        str_to_var(text, v);
        return v.to_dictionary();
    }
    // Plants any text in a slot without checks or completion, which is how old or odd saves get
    // there. A failed ASSERT ends only this helper, not the calling test.
    void seal_into_slot(int n, const std::string& text) const {
        ASSERT_EQ(EncryptedFile::write(slot(n), text, phrase()), Error::OK);
    }
    std::vector<int> completions() {
        std::vector<int> got;
        save->connect_fn("save_completed", nullptr,
                         [&got](const Variant* a, int) { got.push_back(int(a[0].to_int())); });
        return got;
    }
    Save* save = nullptr;
};

// A save from late in the game: every kind of value the slot holds.
Dictionary late_game(const Save& save) {
    Dictionary d = save._create_save_dict();
    Dictionary backpack;
    // Integer keys with a gap between them: they must come back as integers and not as text or
    // list positions.
    backpack.set(0, Array{"actors/objects/StonesSoul", Array{}});
    backpack.set(3, Array{"actors/objects/Letter", Array{4, 0.0, "x"}});
    d.set("backpack", backpack);
    // to_dictionary() gives access to the nested storage, so set() changes the section inside d.
    d["abilities"].to_dictionary().set("BONEROOT", true);
    d["quests"].to_dictionary().set("monkey", 4);
    d["quests"].to_dictionary().set("rainbowcolor", Array{1, 0, 1});
    d["objects"].to_dictionary().set("FRST_Cave/Petal", false);
    d["objects"].to_dictionary().set("shopkeeper_2", Vector2(12.5, -3));
    d["elevators"].to_dictionary().set("e_(10, 20)", Vector2(10, 20));
    d["items"].to_dictionary().set("Stone", Dictionary{{"new", true}, {"path", "actors/objects/Stone"}});
    // A whole number stored as a float, which would turn into an integer if the text form dropped
    // the fraction.
    d.set("playtime", 120.0);
    d.set("max_health", 11);
    d.set("saveposition", Vector2(210, 150));
    d.set("save_datetime", os::get_datetime().to_dictionary());
    // A quote, a backslash, a line break, a tab and a control character, to strain the escaping of
    // the text form.
    d.set("text", std::string("quote \" and \\ and \n line\t\x01"));
    return d;
}

}  // namespace

TEST_F(SaveTest, NewGameDefaults) {
    Dictionary a = save->_create_save_dict();
    Dictionary b = save->_create_save_dict();
    // Two new games share no storage, not even in nested sections, so changes to one cannot leak
    // into the next.
    EXPECT_FALSE(a.same_storage(b));
    EXPECT_FALSE(a["quests"].to_dictionary().same_storage(b["quests"].to_dictionary()));
    const Array expected_keys{"gameversion", "achievements", "abilities",       "backpack",     "dandelions",
                              "elevators",   "eyeballs",     "gifts",           "items",        "letters",
                              "objects",     "quests",       "recipes",         "rooms",        "teleporters",
                              "savepoints",  "playtime",     "killcount",       "deathcount",   "max_health",
                              "ingredients", "saveposition", "save_is_outside", "save_datetime"};
    // Arrays compare element by element, so this fixes the order of the keys as well as their
    // names.
    EXPECT_EQ(a.keys(), expected_keys);
    EXPECT_EQ(a["gameversion"], Variant(ProjectSettings::get_version()));
    EXPECT_EQ(a["abilities"], Variant(Dictionary{{"MAP_FRM", true}}));
    EXPECT_EQ(a["gifts"], Variant(Dictionary{{"DFSCustomization", -1}}));
    EXPECT_EQ(a["quests"],
              Variant(Dictionary{{"mainquest", "activate_dfs"}, {"mrrazezari", 0}, {"rainbowcolor", Array{0, 0, 0}}}));
    EXPECT_EQ(a["playtime"].type(), Variant::Type::FLOAT);
    EXPECT_EQ(a["max_health"].type(), Variant::Type::INT);
    EXPECT_EQ(a["saveposition"].type(), Variant::Type::VECTOR2);
    EXPECT_TRUE(a["save_datetime"].to_dictionary().empty());
    EXPECT_TRUE(std::filesystem::is_directory(user_dir + "/dreams"));
}

// Stored values win over defaults and unknown keys survive. Missing sections are added whole,
// while quests and gifts are also filled in key by key. Abilities gain MAP_FRM only when the
// stored dictionary is not empty, and a section of the wrong kind is left as it is.
TEST_F(SaveTest, CompletionOfOlderSaves) {
    struct Row {
        const char* name;
        const char* stored;  // typed text of the stored save
        const char* path;    // "key" or "key/inner"
        const char* expected;
    };
    const Row rows[] = {
        {"quests gain keys", R"({"quests": {"mainquest": "rescue_MNT"}})", "quests",
         R"({"mainquest": "rescue_MNT", "mrrazezari": 0, "rainbowcolor": [0, 0, 0]})"},
        {"gifts gain the customisation", R"({"gifts": {"gift_3": true}})", "gifts",
         R"({"gift_3": true, "DFSCustomization": -1})"},
        {"missing section", R"({"max_health": 9})", "savepoints", "{}"},
        {"empty abilities stay empty", R"({"abilities": {}})", "abilities", "{}"},
        {"other abilities gain the map", R"({"abilities": {"BONEROOT": true}})", "abilities",
         R"({"BONEROOT": true, "MAP_FRM": true})"},
        {"extra key stays", R"({"future_key": [1, 2]})", "future_key", "[1, 2]"},
        {"version stays", R"({"gameversion": "0.0.1"})", "gameversion", R"("0.0.1")"},
        {"wrong kind stays", R"({"quests": 5})", "quests", "5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        seal_into_slot(1, r.stored);
        Dictionary loaded = save->load_savedata_from_file(1);
        Variant expected;
        ASSERT_EQ(str_to_var(r.expected, expected), Error::OK);
        EXPECT_EQ(loaded.get(r.path), expected);
        // The comparison adds 1 for the one row with an unknown key: 24 default keys, and 25 with
        // future_key.
        EXPECT_EQ(loaded.size(), save->_create_save_dict().size() + (std::string(r.name) == "extra key stays"));
    }
}

TEST_F(SaveTest, FullSaveRoundTripsWithItsTypes) {
    Dictionary data = late_game(*save);
    // Called to make slot 2 the active one; the new game it creates is replaced on the next line.
    save->load_savedata_from_file(2, true);
    // Shares storage with data, so the stamp that save() sets is visible through data too, and the
    // text comparison below can match.
    save->SAVEDATA = data;
    ASSERT_EQ(save->save(), Error::OK);
    // The stamp is set by save() itself, before the write has been confirmed.
    const Dictionary stamp = save->SAVEDATA["save_datetime"].to_dictionary();
    EXPECT_TRUE(stamp.has("year") && stamp.has("second"));

    // No explicit wait is needed, because loading waits for pending writes.
    Dictionary back = save->load_savedata_from_file(2);
    EXPECT_EQ(var_to_str(back), var_to_str(data)) << "types, key kinds and order survive";
    // The second key is the integer 3 from the backpack.
    EXPECT_EQ(back["backpack"].to_dictionary().keys()[1].type(), Variant::Type::INT);
    EXPECT_EQ(back["playtime"].type(), Variant::Type::FLOAT);
    EXPECT_EQ(back["max_health"].type(), Variant::Type::INT);
    EXPECT_EQ(back["saveposition"].type(), Variant::Type::VECTOR2);

    Dictionary active = save->load_savedata_from_file(2, true);
    EXPECT_TRUE(active.same_storage(save->SAVEDATA)) << "the returned dictionary becomes SAVEDATA";
    EXPECT_EQ(save->current_save_index, 2);
}

TEST_F(SaveTest, SaveRunsTheGroupAndReportsTheSlot) {
    auto* good = tree().get_root()->add_new<SaveMember>("Player");
    auto* bad = tree().get_root()->add_new<SaveMember>("Hud");
    // In the group but without set_savedata(), so Save has to cope with members that lack the
    // method.
    tree().get_root()->add_new<Node>("Plain")->add_to_group("save");
    good->add_to_group("save");
    bad->add_to_group("save");
    // One failing member is logged but does not stop the save: the call still returns OK and the
    // file is written.
    bad->result = 1;
    std::vector<int> done;
    save->connect_fn("save_completed", nullptr, [&](const Variant* a, int) { done.push_back(int(a[0].to_int())); });

    log::Capture capture;
    ASSERT_EQ(save->save(), Error::OK) << "before any slot was chosen the save goes to slot 0";
    ASSERT_EQ(save->wait_for_writes(), Error::OK);
    EXPECT_TRUE(std::filesystem::exists(slot(0)));
    EXPECT_TRUE(capture.contains("Error on saving object Hud"));
    EXPECT_FALSE(capture.contains("Error on saving object Player"));
    // One call for each of the two members.
    EXPECT_EQ(good->calls + bad->calls, 2);
    EXPECT_EQ(read_slot_directly(0)["max_health"], Variant(7)) << "members write before the file";

    save->load_savedata_from_file(3, true);
    save->save();
    // The second save has been accepted, but its signal waits until the write is collected, so the
    // list still holds only slot 0.
    EXPECT_EQ(done, (std::vector<int>{0})) << "signalled once the file is written";
    ASSERT_EQ(save->wait_for_writes(), Error::OK);
    EXPECT_EQ(done, (std::vector<int>{0, 3}));
    EXPECT_EQ(save->delete_save_file(3), Error::OK);
    EXPECT_FALSE(std::filesystem::exists(slot(3)));
    // The file is already gone, so a second delete reports an error.
    EXPECT_NE(save->delete_save_file(3), Error::OK);
    EXPECT_FALSE(save->SAVEDATA.empty()) << "deleting the active slot leaves SAVEDATA alone";
}

TEST_F(SaveTest, EmptySlotForDisplayAndAsNewGame) {
    // Copying a Dictionary copies a handle: the marker set through before also lands in SAVEDATA.
    Dictionary before = save->SAVEDATA;
    before.set("marker", 1);
    EXPECT_TRUE(save->load_savedata_from_file(4).empty());
    // Loading without the second argument is for display only and leaves the running game in
    // place.
    EXPECT_TRUE(save->SAVEDATA.same_storage(before));
    Dictionary fresh = save->load_savedata_from_file(4, true);
    EXPECT_EQ(fresh, save->_create_save_dict());
    EXPECT_EQ(save->current_save_index, 4);
    EXPECT_FALSE(std::filesystem::exists(slot(4))) << "a new game reaches its file only through save()";
}

TEST_F(SaveTest, TempDataIsRebuiltAndTheOldOneEmptied) {
    save->create_temp_dict();
    // Keeps a handle to the first dictionary, to see what happens to it when a new one is made.
    Dictionary old = save->TEMPDATA;
    old.set("meet_drummer", true);
    save->create_temp_dict();
    // Code that still holds the old handle finds it empty, not filled with values from the
    // previous run.
    EXPECT_TRUE(old.empty());
    EXPECT_EQ(save->TEMPDATA,
              Dictionary({{"start_position", Vector2(0, 0)}, {"save_is_outside", true}, {"spawn", true}}));
}

// A slot file that is there but cannot be read: the slot shows as empty, a new game starts in
// it, and the old bytes are kept once before the first write over them.
TEST_F(SaveTest, UnreadableSlotsLoseNothing) {
    // The intact file is the source of the damaged variants and is put back at the end as the
    // readable case.
    seal_into_slot(0, var_to_str(late_game(*save)));
    const std::string good = read_file(slot(0));
    std::string other_phrase;
    ASSERT_EQ(EncryptedFile::seal(var_to_str(late_game(*save)), "abcdefgh", other_phrase), Error::OK);
    std::string object_literal;
    // This text decrypts correctly, so it is the parser that has to refuse the object literal.
    ASSERT_EQ(EncryptedFile::seal("{\"a\": Object(Node, \"script\": \"res://x\")}", phrase(), object_literal),
              Error::OK);
    std::string not_a_dict;
    // Decrypts and parses without error, but a slot must hold a dictionary.
    ASSERT_EQ(EncryptedFile::seal("[1, 2, 3]", phrase(), not_a_dict), Error::OK);
    std::string flipped = good;
    // XOR with a non-zero mask always changes the byte, whatever value it had.
    flipped[flipped.size() / 2] ^= 0x10;

    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"one flipped byte", flipped},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"other pass phrase", other_phrase},
        {"garbage", std::string(300, '\x7f')},
        {"object literal", object_literal},
        {"not a dictionary", not_a_dict},
        {"empty file", ""},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        // Seven rows share five slots, so rows 5 and 6 use slots 0 and 1 again.
        const int n = i % 5;
        // Removes the copy an earlier row left for the same slot, which would otherwise stand
        // where this row's copy is expected.
        std::filesystem::remove(slot(n) + ".bak");
        write_file(slot(n), r.bytes);
        {
            log::Capture capture;
            EXPECT_TRUE(save->load_savedata_from_file(n).empty());
            EXPECT_TRUE(capture.contains(slot(n))) << "the log names the file";
        }
        Dictionary game = save->load_savedata_from_file(n, true);
        EXPECT_EQ(game, save->_create_save_dict());
        EXPECT_EQ(read_file(slot(n)), r.bytes) << "loading never writes";

        ASSERT_EQ(save->save(), Error::OK);
        ASSERT_EQ(save->wait_for_writes(), Error::OK);
        // The copy holds the raw damaged bytes, not a decoded or repaired form.
        EXPECT_EQ(read_file(slot(n) + ".bak"), r.bytes);
        EXPECT_EQ(read_slot_directly(n)["gameversion"], Variant(ProjectSettings::get_version()));

        // By this second save the slot is readable. Copying it again would replace the only
        // remaining bytes of the damaged file.
        save->SAVEDATA.set("killcount", 5);
        ASSERT_EQ(save->save(), Error::OK);
        ASSERT_EQ(save->wait_for_writes(), Error::OK);
        EXPECT_EQ(read_file(slot(n) + ".bak"), r.bytes) << "the copy is made once, of the unreadable file";
    }
    // A readable slot gets no copy.
    std::filesystem::remove(slot(0) + ".bak");
    // The loop has overwritten slot 0, so the intact bytes are written back before the readable
    // case.
    write_file(slot(0), good);
    save->load_savedata_from_file(0, true);
    save->save();
    ASSERT_EQ(save->wait_for_writes(), Error::OK);
    EXPECT_FALSE(std::filesystem::exists(slot(0) + ".bak"));
}

TEST_F(SaveTest, PassPhraseIsASettingAndNeverLogged) {
    // Copied before the setting changes, because phrase() would return the new value afterwards.
    const std::string default_phrase = phrase();
    ASSERT_FALSE(default_phrase.empty());
    ProjectSettings::set_setting(settings::SAVE_PASSPHRASE, "abcdefgh");
    log::Capture capture;
    // Built after the change, so it works with the new phrase. It is not in the tree, hence the
    // path set by hand.
    Save own;
    own.file_path = user_dir + "/dreams/dream_";
    own.load_savedata_from_file(1, true);
    ASSERT_EQ(own.save(), Error::OK);
    ASSERT_EQ(own.wait_for_writes(), Error::OK);
    std::string text;
    EXPECT_EQ(EncryptedFile::read(slot(1), "abcdefgh", text), Error::OK);
    EXPECT_NE(EncryptedFile::read(slot(1), default_phrase, text), Error::OK);
    EXPECT_FALSE(own.load_savedata_from_file(1).empty());
    // The singleton still uses the phrase from its own start, although the setting has changed
    // since.
    EXPECT_TRUE(save->load_savedata_from_file(1).empty()) << "the default pass phrase does not open it";
    EXPECT_FALSE(capture.contains("abcdefgh"));
    EXPECT_FALSE(capture.contains(default_phrase));
}

TEST_F(SaveTest, FailedWritesAreReportedAndKeepTheOldFile) {
    int completed = 0;
    save->connect_fn("save_completed", nullptr, [&](const Variant*, int) { ++completed; });
    ASSERT_EQ(save->save(), Error::OK);
    ASSERT_EQ(save->wait_for_writes(), Error::OK);
    const std::string old_bytes = read_file(slot(0));
    // The first save was only there to create a good file; its signal must not count below.
    completed = 0;

    // The disk is full: the file size limit stops the write half way (this also holds for root).
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal kills the process when the limit is exceeded. Ignored, it lets the
    // write fail with an error that Save can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    // Only the soft limit is lowered, so the old value can be set again without extra rights.
    tight.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    save->SAVEDATA.set("killcount", 99);
    Error full;
    {
        log::Capture capture;
        ASSERT_EQ(save->save(), Error::OK) << "accepted";
        full = save->wait_for_writes();
        // Restored before any check runs, so that reporting a failure cannot run into the limit
        // itself.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_TRUE(capture.contains("SAVE FAILED: " + slot(0))) << capture.text();
    }
    EXPECT_NE(full, Error::OK);
    EXPECT_EQ(completed, 0);
    // The failed write must not have touched the file already in the slot.
    EXPECT_EQ(read_file(slot(0)), old_bytes);

    // The folder cannot exist: its place is taken by a file.
    std::filesystem::remove_all(user_dir + "/dreams");
    write_user("dreams", "not a folder");
    log::Capture capture;
    ASSERT_EQ(save->save(), Error::OK);
    EXPECT_NE(save->wait_for_writes(), Error::OK);
    EXPECT_TRUE(capture.contains("SAVE FAILED: " + slot(0)));
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(read_file(user_dir + "/dreams"), "not a folder");
}

// A game whose save failed must not look saved: the slot menu and the start island read an empty
// stamp as "never saved".
TEST_F(SaveTest, AFailedSaveKeepsTheOldStamp) {
    std::filesystem::remove_all(user_dir + "/dreams");
    write_user("dreams", "not a folder");
    ASSERT_TRUE(save->SAVEDATA.get("save_datetime").to_dictionary().empty());
    ASSERT_EQ(save->save(), Error::OK);
    EXPECT_NE(save->wait_for_writes(), Error::OK);
    EXPECT_TRUE(save->SAVEDATA.get("save_datetime").to_dictionary().empty()) << "never saved";

    // With the obstacle gone, the next save has to create the folder again by itself.
    std::filesystem::remove(user_dir + "/dreams");
    ASSERT_EQ(save->save(), Error::OK);
    ASSERT_EQ(save->wait_for_writes(), Error::OK);
    EXPECT_FALSE(save->SAVEDATA.get("save_datetime").to_dictionary().empty());
    // A year in the past cannot be mistaken for a stamp made by the failing save.
    const Dictionary old_stamp{{"year", 2000}, {"month", 1}, {"day", 2}, {"hour", 3}, {"minute", 4}, {"second", 5}};
    save->SAVEDATA.set("save_datetime", old_stamp);
    std::filesystem::remove_all(user_dir + "/dreams");
    write_user("dreams", "not a folder");
    ASSERT_EQ(save->save(), Error::OK);
    EXPECT_NE(save->wait_for_writes(), Error::OK);
    EXPECT_EQ(Variant(save->SAVEDATA.get("save_datetime")), Variant(old_stamp));
}

// Writes land after the frame that asks for them. A failure is never taken for a success: the
// frame poll reports it and a later wait still returns it; its stamp goes back only while no
// newer save has stamped SAVEDATA, and then to what that newer save must put back in turn.
TEST_F(SaveTest, AFailedWriteOffTheFrameIsReportedAndUndoesOnlyItsOwnStamp) {
    std::vector<int> done;
    save->connect_fn("save_completed", nullptr, [&](const Variant* a, int) { done.push_back(int(a[0].to_int())); });
    // Slot 1 holds an unreadable file that cannot be kept (its copy's place is a folder): its
    // write must not happen.
    write_file(slot(1), "damaged");
    // Making the copy's name a folder with something in it means that no file can be put there.
    std::filesystem::create_directories(slot(1) + ".bak/inside");
    {
        log::Capture capture;
        save->current_save_index = 1;
        ASSERT_EQ(save->save(), Error::OK);
        // Bounded at 10000 rounds of at least 1 ms. Frames are processed by hand, because the poll
        // that notices the failure runs in them.
        for (int i = 0; i < 10000 && !capture.contains("SAVE FAILED"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            tree().process_frame(1.0 / 60, 1.0 / 60);
        }
        EXPECT_TRUE(capture.contains("SAVE FAILED: " + slot(1))) << "the frame poll reports it";
        EXPECT_TRUE(capture.contains("could not be kept"));
    }
    EXPECT_NE(save->wait_for_writes(), Error::OK) << "and a later wait returns it";
    // An error is kept until one wait has returned it, then cleared.
    EXPECT_EQ(save->wait_for_writes(), Error::OK) << "once";
    EXPECT_EQ(read_file(slot(1)), "damaged");
    EXPECT_TRUE(done.empty());

    const Dictionary original{{"year", 2001}, {"month", 1}, {"day", 2}, {"hour", 3}, {"minute", 4}, {"second", 5}};
    struct Row {
        const char* name;
        int second_slot;  // 1 fails, 2 lands
        bool keeps_second_stamp;
    };
    // Both saves are queued before either result is known. If the second lands, its stamp is newer
    // and stays. If both fail, the first cannot restore anything, because the second stamp is in
    // place; it passes the original on, so the second failure puts back the original and not the
    // stamp of the first failed save.
    const Row rows[] = {{"the newer save lands", 2, true}, {"both fail", 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        done.clear();
        save->SAVEDATA.set("save_datetime", original);
        save->current_save_index = 1;
        ASSERT_EQ(save->save(), Error::OK);
        save->current_save_index = r.second_slot;
        ASSERT_EQ(save->save(), Error::OK);
        const Variant second_stamp = save->SAVEDATA.get("save_datetime");
        // One failure among the collected writes is enough for an error, even when the later write
        // has landed.
        EXPECT_NE(save->wait_for_writes(), Error::OK);
        const Variant now = save->SAVEDATA.get("save_datetime");
        if (r.keeps_second_stamp) {
            // Same storage, not merely equal values, since two stamps made within one second would
            // look alike.
            EXPECT_TRUE(now.to_dictionary().same_storage(second_stamp.to_dictionary()));
            EXPECT_EQ(done, std::vector<int>{2});
        } else {
            EXPECT_EQ(now, Variant(original));
            EXPECT_TRUE(done.empty());
        }
    }
}

// Saves made in a row land in that order, and whatever reads, deletes or quits right after a
// save sees it written.
TEST_F(SaveTest, WritesLandInOrderBeforeAnyReadDeleteOrQuit) {
    // Twenty saves without a wait in between, so writes can pile up; only the last value may
    // remain in the slot.
    for (int i = 1; i <= 20; ++i) {
        save->SAVEDATA.set("killcount", i);
        ASSERT_EQ(save->save(), Error::OK);
    }
    EXPECT_EQ(save->load_savedata_from_file(0)["killcount"], Variant(20)) << "a read waits for the writes";
    ASSERT_EQ(save->wait_for_writes(), Error::OK);

    save->SAVEDATA.set("killcount", 21);
    ASSERT_EQ(save->save(), Error::OK);
    // Called with a write possibly still pending. If deletion did not wait for it, that write
    // would create the file again.
    EXPECT_EQ(save->delete_save_file(0), Error::OK);
    ASSERT_EQ(save->wait_for_writes(), Error::OK);
    EXPECT_FALSE(std::filesystem::exists(slot(0))) << "no write brings a deleted slot back";

    // Leaving the tree, then being freed, right after a save.
    auto* leaving = tree().get_root()->add_new<Save>("Leaving");
    leaving->current_save_index = 2;
    leaving->SAVEDATA.set("killcount", 22);
    ASSERT_EQ(leaving->save(), Error::OK);
    // The slot is read straight afterwards without a wait, so leaving the tree has to finish the
    // pending write. The returned pointer keeps the node alive until the reset.
    std::unique_ptr<Node> removed = tree().get_root()->remove_child(leaving);
    EXPECT_EQ(read_slot_directly(2)["killcount"], Variant(22));
    removed.reset();
    {
        // Never enters the tree, so its destructor at the end of this block is what has to finish
        // the write.
        Save freed;
        freed.file_path = user_dir + "/dreams/dream_";
        freed.current_save_index = 3;
        freed.SAVEDATA.set("killcount", 23);
        ASSERT_EQ(freed.save(), Error::OK);
    }
    EXPECT_EQ(read_slot_directly(3)["killcount"], Variant(23)) << "written with the one key, read with the phrase";
}

// A child process saves in a loop and is killed at random moments: every time, the slot holds
// one whole save, never a torn one.
TEST_F(SaveTest, KilledWhileSavingLeavesAWholeSave) {
    // A fixed seed repeats the same sequence of delays on each run, though the moment each kill
    // hits still depends on the machine.
    std::mt19937 random(7);
    save->load_savedata_from_file(0, true);
    for (int round = 0; round < 24; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Only the calling thread exists in the child. The parent queues no save in this test, so
        // the child starts with no write in flight.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            log::set_level(log::Level::ERROR);
            for (int i = 0;; ++i) {
                save->SAVEDATA.set("killcount", i);
                // Length and letter both follow from killcount: 8 gives 21000 times 'i'. A file
                // mixing two saves would not fit this rule.
                save->SAVEDATA.set("payload", std::string(size_t(20000 + i % 7 * 1000), char('a' + i % 26)));
                save->save();
                save->wait_for_writes();
                // Reports only after saves 0 and 1 are done, so a whole file exists before the
                // parent may kill.
                if (i == 1) (void)!write(ready[1], "x", 1);
            }
        }
        // With its own write end closed, the parent's read returns 0 instead of hanging if the
        // child dies early.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        // Between 0 and 19999 microseconds, to hit different phases of the save loop.
        usleep(useconds_t(random() % 20000));
        // This signal cannot be caught, so the child gets no chance to finish or clean up.
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing writes to the slot while it is read.
        waitpid(child, &status, 0);
        close(ready[0]);

        Dictionary back = read_slot_directly(0);
        ASSERT_FALSE(back.empty()) << "round " << round;
        const int64_t i = back["killcount"].to_int();
        // Rebuilds the expected payload from the killcount that was read. Any complete save
        // passes, whichever round of the loop it came from.
        EXPECT_EQ(back["payload"], Variant(std::string(size_t(20000 + i % 7 * 1000), char('a' + i % 26))));
    }
    // The next start clears what the killed writes left behind.
    save->_ready();
    std::vector<std::string> names;
    fs::list_dir(user_dir + "/dreams", names);
    EXPECT_EQ(names, std::vector<std::string>{"dream_0.sav"});
}
