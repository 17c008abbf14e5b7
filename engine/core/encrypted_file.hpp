#pragma once
#include <string>
#include <string_view>

#include "engine/core/error.hpp"

namespace engine {

// A file whose content is encrypted and authenticated with a key made from a pass phrase.
// A wrong pass phrase, a changed byte, a cut-off file or an empty one all read as an error,
// never as garbage.
//
// Layout (56-byte header, then the sealed content):
//   "VSAV" | version 1 | kdf id 2 (Argon2id) | 2 zero bytes | ops limit u32 LE
//   | memory limit in KiB u32 LE | salt 16 bytes | nonce 24 bytes
//   | XChaCha20-Poly1305 ciphertext with its 16-byte tag; the header is the associated data.
//
// Key derivation: Argon2id with 1 pass over 1 MiB. The pass phrase ships with the game, so
// a slow key function would protect nothing; what matters is that a save and a load each stay
// far below a frame (about 1 ms for the key). The limits are in the header, so they can be
// raised later and old files still open.
//
// A writer that saves again and again derives one Key and seals with it: the key costs once,
// each write still gets a fresh random nonce, and the files are the same as those of the pass
// phrase forms (the key's salt and limits go into every header), so read() and open() take them.
//
// The pass phrase and the key are never logged.
class EncryptedFile {
public:
    // A key derived once from a pass phrase, with a random salt chosen at derivation. Its
    // bytes are wiped when it is dropped. Not copyable; it can be used from any one thread
    // at a time.
    class Key {
    public:
        Key() = default;
        ~Key();
        Key(const Key&) = delete;
        Key& operator=(const Key&) = delete;
        // ERR_UNAVAILABLE when the crypto library or the key function fails (out of memory).
        Error derive(std::string_view passphrase);
        bool is_ready() const { return ready_; }

    private:
        friend class EncryptedFile;
        unsigned char salt_[16] = {};
        unsigned char key_[32] = {};
        bool ready_ = false;
    };

    // Atomic: a crash leaves the old or the new file.
    static Error write(std::string_view path, std::string_view bytes, std::string_view passphrase);
    // The same with a derived key (ERR_INVALID_PARAMETER when it is not derived).
    static Error write(std::string_view path, std::string_view bytes, const Key& key);
    // ERR_FILE_NOT_FOUND when missing (no log); ERR_FILE_CORRUPT when too short or empty;
    // ERR_FILE_UNRECOGNIZED for another format or version; ERR_UNAUTHORIZED when the pass
    // phrase is wrong or the content was changed. `out` is empty on any error.
    static Error read(std::string_view path, std::string_view passphrase, std::string& out);

    // The same on bytes in memory.
    static Error seal(std::string_view bytes, std::string_view passphrase, std::string& out);
    static Error seal(std::string_view bytes, const Key& key, std::string& out);
    static Error open(std::string_view file_bytes, std::string_view passphrase, std::string& out);

    static constexpr size_t HEADER_SIZE = 56;
    static constexpr size_t TAG_SIZE = 16;
};

}  // namespace engine
