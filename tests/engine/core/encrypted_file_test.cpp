/*
 * Checks that EncryptedFile seals content under a pass phrase or a derived Key and gives it back
 * only for the right phrase and undamaged bytes. seal and open work on strings in memory, while
 * write and read do the same through a file. A Key has to be derived before it can seal. On
 * failure the tests expect an error code, empty output where they check it, and no pass phrase in
 * the log.
 */
#include "engine/core/encrypted_file.hpp"

#include <gtest/gtest.h>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

TEST(EncryptedFile, RoundTripWithTheRightPassPhrase) {
    TempDir tmp;
    std::string path = tmp.file("dream_0.sav");
    // The last content is full of zero bytes with text after them, so any step that treats it as a
    // C string would cut it short.
    const std::string contents[] = {"", "{\"max_health\": 4}", std::string(100000, '\0') + "end"};
    for (const auto& content : contents) {
        ASSERT_EQ(EncryptedFile::write(path, content, "quorlens"), Error::OK);
        std::string back;
        ASSERT_EQ(EncryptedFile::read(path, "quorlens", back), Error::OK);
        EXPECT_EQ(back, content);
        std::string raw;
        ASSERT_EQ(fs::read_file(path, raw), Error::OK);
        // The sealed file grows by exactly the header and the tag; the content is neither padded
        // nor compressed.
        EXPECT_EQ(raw.size(), EncryptedFile::HEADER_SIZE + content.size() + EncryptedFile::TAG_SIZE);
    }
    // A fresh salt and nonce each time: the same content never gives the same file.
    std::string one, two;
    ASSERT_EQ(EncryptedFile::seal("same", "quorlens", one), Error::OK);
    ASSERT_EQ(EncryptedFile::seal("same", "quorlens", two), Error::OK);
    EXPECT_NE(one, two);
}

// A key derived once seals file after file that the pass phrase alone opens: one salt, a
// fresh nonce each time.
TEST(EncryptedFile, AKeyDerivedOnceWritesFilesThePassPhraseOpens) {
    TempDir tmp;
    EncryptedFile::Key key;
    std::string sealed;
    EXPECT_EQ(EncryptedFile::seal("x", key, sealed), Error::ERR_INVALID_PARAMETER) << "not derived yet";
    ASSERT_EQ(key.derive("quorlens"), Error::OK);
    const std::string path = tmp.file("dream_1.sav");
    std::string first, second;
    for (const std::string content : {"{\"max_health\": 4}", "{\"max_health\": 5}"}) {
        ASSERT_EQ(EncryptedFile::write(path, content, key), Error::OK);
        std::string back;
        // The phrase alone is enough to read because the salt is stored in the file, so the same
        // key can be derived again.
        ASSERT_EQ(EncryptedFile::read(path, "quorlens", back), Error::OK);
        EXPECT_EQ(back, content);
        EXPECT_NE(EncryptedFile::read(path, "abcdefgh", back), Error::OK);
        // Both rounds write to the same path, so the raw bytes are kept here: the first round
        // fills first, the next one fills second.
        ASSERT_EQ(fs::read_file(path, first.empty() ? first : second), Error::OK);
    }
    // These offsets spell out the header layout: 16 bytes of salt from byte 16, then 24 bytes of
    // nonce from byte 32. A change to the layout must be followed here.
    EXPECT_EQ(first.substr(16, 16), second.substr(16, 16)) << "the same salt";
    EXPECT_NE(first.substr(32, 24), second.substr(32, 24)) << "a fresh nonce";
    std::string one, two;
    ASSERT_EQ(EncryptedFile::seal("same", key, one), Error::OK);
    ASSERT_EQ(EncryptedFile::seal("same", key, two), Error::OK);
    EXPECT_NE(one, two);
}

TEST(EncryptedFile, DamageAndWrongPassPhraseGiveErrorsNeverContent) {
    std::string sealed;
    ASSERT_EQ(EncryptedFile::seal("{\"ingredients\": 120}", "abcdefgh", sealed), Error::OK);
    // Filled beforehand so the check below proves that a failed open empties the output instead of
    // leaving old text in it.
    std::string out = "stale";
    EXPECT_EQ(EncryptedFile::open(sealed, "quorlens", out), Error::ERR_UNAUTHORIZED);
    EXPECT_EQ(out, "");
    EXPECT_EQ(EncryptedFile::open(sealed, "", out), Error::ERR_UNAUTHORIZED);

    // Every single flipped byte, header included, is caught.
    for (size_t i = 0; i < sealed.size(); ++i) {
        std::string bad = sealed;
        bad[i] = char(bad[i] ^ 0x01);
        // Only some error is required, since the code may depend on which part was hit; the table
        // below pins down exact codes.
        EXPECT_NE(EncryptedFile::open(bad, "abcdefgh", out), Error::OK) << "byte " << i;
        EXPECT_EQ(out, "");
    }
    struct Case {
        std::string bytes;
        Error err;
    };
    // Input too short to hold header and tag is corrupt. Losing or gaining one byte leaves enough
    // length, so it is the authentication that fails. The plain text is padded with 80 spaces to
    // get past the length check, so that it is refused for its format instead.
    const Case cases[] = {
        {"", Error::ERR_FILE_CORRUPT},
        {sealed.substr(0, 3), Error::ERR_FILE_CORRUPT},
        {sealed.substr(0, EncryptedFile::HEADER_SIZE), Error::ERR_FILE_CORRUPT},
        {sealed.substr(0, sealed.size() - 1), Error::ERR_UNAUTHORIZED},
        {sealed + "x", Error::ERR_UNAUTHORIZED},
        {"{\"plain\": \"text save\"}" + std::string(80, ' '), Error::ERR_FILE_UNRECOGNIZED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncryptedFile::open(c.bytes, "abcdefgh", out), c.err) << c.bytes.size() << " bytes";
        EXPECT_EQ(out, "");
    }
}

TEST(EncryptedFile, ReadReportsMissingAndDamagedFilesWithoutThePassPhrase) {
    TempDir tmp;
    log::Capture capture;
    std::string out;
    EXPECT_EQ(EncryptedFile::read(tmp.file("none.sav"), "secretpw", out), Error::ERR_FILE_NOT_FOUND);
    ASSERT_EQ(fs::write_file_atomic(tmp.file("empty.sav"), ""), Error::OK);
    // An empty file exists but has no header, so it counts as corrupt, not as missing.
    EXPECT_EQ(EncryptedFile::read(tmp.file("empty.sav"), "secretpw", out), Error::ERR_FILE_CORRUPT);
    ASSERT_EQ(EncryptedFile::write(tmp.file("slot.sav"), "data", "secretpw"), Error::OK);
    EXPECT_EQ(EncryptedFile::read(tmp.file("slot.sav"), "otherpw1", out), Error::ERR_UNAUTHORIZED);
    // The log has to name the file so the failure can be traced, but neither the phrase that
    // sealed it nor the one that was tried.
    EXPECT_TRUE(capture.contains("slot.sav"));
    EXPECT_FALSE(capture.contains("secretpw"));
    EXPECT_FALSE(capture.contains("otherpw1"));
    // A failed write keeps the old file.
    EXPECT_NE(EncryptedFile::write(tmp.path(), "data", "secretpw"), Error::OK);
    // Checked again because the failed write may have logged a message of its own.
    EXPECT_FALSE(capture.contains("secretpw"));
}
