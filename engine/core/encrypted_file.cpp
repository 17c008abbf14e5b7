/*
 * Seals bytes under a pass phrase into a self-describing file and opens them again, using
 * libsodium. Sealing derives a key with Argon2id, writes a header with the cost settings, salt and
 * nonce, and encrypts the content with XChaCha20-Poly1305, which also authenticates the header.
 * Opening checks the header, derives the key again from the salt and costs it finds there, then
 * decrypts. A Key object holds one derived key with its salt, so several seals can share a single
 * derivation.
 */
#include "engine/core/encrypted_file.hpp"

#include <sodium.h>

#include <cstring>
#include <mutex>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

constexpr char MAGIC[4] = {'V', 'S', 'A', 'V'};
constexpr uint8_t VERSION = 1;
constexpr uint8_t KDF_ARGON2ID = 2;
// Opening takes both costs from the header, so a change here applies to newly sealed files and
// older ones still open. New values must stay within the limits below, or open refuses the result.
constexpr uint32_t OPSLIMIT = 1;
constexpr uint32_t MEMLIMIT_KIB = 1024;
// What a file may ask for. A hostile header must not make a load take seconds or gigabytes.
constexpr uint32_t MAX_OPSLIMIT = 8;
constexpr uint32_t MAX_MEMLIMIT_KIB = 64 * 1024;
constexpr size_t SALT_AT = 16;
constexpr size_t NONCE_AT = 32;
constexpr size_t MAX_CONTENT = size_t(256) << 20;

// The code below uses 16 and 24 as plain numbers for salt and nonce. These checks stop the build
// if the library's sizes differ from the layout, where the nonce at 32 plus 24 bytes ends the
// header at 56.
static_assert(crypto_pwhash_argon2id_SALTBYTES == 16);
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == 24);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);
static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES == EncryptedFile::TAG_SIZE);
static_assert(NONCE_AT + 24 == EncryptedFile::HEADER_SIZE);

bool sodium_ready() {
    static std::once_flag once;
    static bool ok = false;
    // sodium_init returns 0 on first success, 1 when already initialised and -1 on failure, so
    // anything from 0 up counts as ready.
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    return ok;
}

void put_u32(unsigned char* p, uint32_t v) {
    // Lowest byte first, whatever the machine's own order: 1024 is stored as 00 04 00 00.
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t get_u32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Derives the key into `key`; false when the key function fails (out of memory).
bool derive_key(unsigned char* key, std::string_view passphrase, const unsigned char* salt, uint32_t ops,
                uint32_t mem_kib) {
    // The cost is stored in KiB but the library wants bytes; widening before the multiplication
    // avoids 32-bit overflow where size_t is 64 bits.
    return crypto_pwhash(key, crypto_aead_xchacha20poly1305_ietf_KEYBYTES, passphrase.data(), passphrase.size(), salt,
                         ops, size_t(mem_kib) * 1024, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// The header with `salt` and a fresh nonce, then the content sealed with `key`.
Error seal_with(std::string_view bytes, const unsigned char* salt, const unsigned char* key, std::string& out) {
    if (bytes.size() > MAX_CONTENT) return Error::ERR_INVALID_PARAMETER;
    // Filling with zeros also sets header bytes 6 and 7, which open requires to be zero. 100 bytes
    // of content make a file of 56 + 100 + 16 = 172 bytes.
    std::string file(EncryptedFile::HEADER_SIZE + bytes.size() + EncryptedFile::TAG_SIZE, '\0');
    auto* h = reinterpret_cast<unsigned char*>(file.data());
    std::memcpy(h, MAGIC, 4);
    h[4] = VERSION;
    h[5] = KDF_ARGON2ID;
    put_u32(h + 8, OPSLIMIT);
    put_u32(h + 12, MEMLIMIT_KIB);
    std::memcpy(h + SALT_AT, salt, 16);
    // One key may seal many files, and a nonce must not repeat under the same key, so each seal
    // draws a new one.
    randombytes_buf(h + NONCE_AT, 24);
    unsigned long long sealed_len = 0;
    // The header is passed as additional data and must be complete by now: a header byte changed
    // after this call makes decryption fail.
    crypto_aead_xchacha20poly1305_ietf_encrypt(h + EncryptedFile::HEADER_SIZE, &sealed_len,
                                               reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), h,
                                               EncryptedFile::HEADER_SIZE, nullptr, h + NONCE_AT, key);
    file.resize(EncryptedFile::HEADER_SIZE + size_t(sealed_len));
    out = std::move(file);
    return Error::OK;
}

}  // namespace

EncryptedFile::Key::~Key() {
    sodium_memzero(key_, sizeof key_);
    sodium_memzero(salt_, sizeof salt_);
}

Error EncryptedFile::Key::derive(std::string_view passphrase) {
    // Cleared first, so a failed second derivation leaves the object unusable instead of pairing a
    // new salt with an old key.
    ready_ = false;
    if (!sodium_ready()) return Error::ERR_UNAVAILABLE;
    // A new salt for each derivation gives a different key even for the same pass phrase.
    randombytes_buf(salt_, sizeof salt_);
    if (!derive_key(key_, passphrase, salt_, OPSLIMIT, MEMLIMIT_KIB)) {
        sodium_memzero(key_, sizeof key_);
        return Error::ERR_UNAVAILABLE;
    }
    ready_ = true;
    return Error::OK;
}

Error EncryptedFile::seal(std::string_view bytes, const Key& key, std::string& out) {
    // The output is emptied before the input is read, so `bytes` must not be a view of `out`.
    out.clear();
    if (!key.ready_) return Error::ERR_INVALID_PARAMETER;
    return seal_with(bytes, key.salt_, key.key_, out);
}

Error EncryptedFile::seal(std::string_view bytes, std::string_view passphrase, std::string& out) {
    out.clear();
    // Checked here as well as in seal_with, to refuse oversized content before paying for the key
    // derivation.
    if (bytes.size() > MAX_CONTENT) return Error::ERR_INVALID_PARAMETER;
    Key key;
    Error err = key.derive(passphrase);
    if (err != Error::OK) return err;
    return seal(bytes, key, out);
}

Error EncryptedFile::open(std::string_view file, std::string_view passphrase, std::string& out) {
    out.clear();
    if (!sodium_ready()) return Error::ERR_UNAVAILABLE;
    if (file.size() < 4) return Error::ERR_FILE_CORRUPT;
    const auto* h = reinterpret_cast<const unsigned char*>(file.data());
    if (std::memcmp(h, MAGIC, 4) != 0) return Error::ERR_FILE_UNRECOGNIZED;
    // Must precede the header reads below, and keeps the size subtractions further down from
    // wrapping around.
    if (file.size() < HEADER_SIZE + TAG_SIZE) return Error::ERR_FILE_CORRUPT;
    uint32_t ops = get_u32(h + 8), mem_kib = get_u32(h + 12);
    if (h[4] != VERSION || h[5] != KDF_ARGON2ID || h[6] != 0 || h[7] != 0) return Error::ERR_FILE_UNRECOGNIZED;
    // The costs are not authenticated until decryption, which needs the key first, so they are
    // bounded before any time or memory is spent on them.
    if (ops < crypto_pwhash_argon2id_OPSLIMIT_MIN || ops > MAX_OPSLIMIT ||
        size_t(mem_kib) * 1024 < crypto_pwhash_argon2id_MEMLIMIT_MIN || mem_kib > MAX_MEMLIMIT_KIB)
        return Error::ERR_FILE_UNRECOGNIZED;
    if (file.size() - HEADER_SIZE - TAG_SIZE > MAX_CONTENT) return Error::ERR_FILE_CORRUPT;

    unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    if (!derive_key(key, passphrase, h + SALT_AT, ops, mem_kib)) {
        sodium_memzero(key, sizeof key);
        return Error::ERR_UNAVAILABLE;
    }
    std::string plain(file.size() - HEADER_SIZE - TAG_SIZE, '\0');
    unsigned long long plain_len = 0;
    int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &plain_len,
                                                        nullptr, h + HEADER_SIZE, file.size() - HEADER_SIZE, h,
                                                        HEADER_SIZE, h + NONCE_AT, key);
    // Wiped before the result is looked at, so the key is cleared on success and failure alike.
    sodium_memzero(key, sizeof key);
    // A wrong pass phrase and altered content both fail the tag check and cannot be told apart.
    // `out` is still empty here.
    if (rc != 0) return Error::ERR_UNAUTHORIZED;
    plain.resize(size_t(plain_len));
    out = std::move(plain);
    return Error::OK;
}

namespace {

Error write_sealed(std::string_view path, Error sealed_err, const std::string& sealed) {
    // When sealing fails nothing is written, so a file already at this path stays as it was.
    if (sealed_err != Error::OK) {
        log::error("cannot encrypt " + std::string(path) + ": " + error_name(sealed_err));
        return sealed_err;
    }
    return fs::write_file_atomic(path, sealed);
}

}  // namespace

Error EncryptedFile::write(std::string_view path, std::string_view bytes, std::string_view passphrase) {
    std::string sealed;
    Error err = seal(bytes, passphrase, sealed);
    return write_sealed(path, err, sealed);
}

// Skips the key derivation, which suits repeated saves. Reading still needs just the pass phrase,
// because the key's salt is stored in each file.
Error EncryptedFile::write(std::string_view path, std::string_view bytes, const Key& key) {
    std::string sealed;
    Error err = seal(bytes, key, sealed);
    return write_sealed(path, err, sealed);
}

Error EncryptedFile::read(std::string_view path, std::string_view passphrase, std::string& out) {
    out.clear();
    std::string file;
    Error err = fs::read_file(path, file);
    if (err != Error::OK) return err;
    err = open(file, passphrase, out);
    if (err != Error::OK)
        log::warning("cannot open encrypted file " + std::string(path) + ": " +
                     (err == Error::ERR_UNAUTHORIZED ? "wrong pass phrase or damaged content" : error_name(err)));
    return err;
}

}  // namespace engine
