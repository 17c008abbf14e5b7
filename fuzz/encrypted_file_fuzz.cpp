// Opens arbitrary bytes as an encrypted file with a fixed pass phrase: every input must give an
// error or content, never a crash, and an error must leave no content behind.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/encrypted_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string out = "stale";
    engine::Error err =
        engine::EncryptedFile::open(std::string_view(reinterpret_cast<const char*>(data), size), "quorlens", out);
    if (err != engine::Error::OK && !out.empty()) std::abort();
    return 0;
}
