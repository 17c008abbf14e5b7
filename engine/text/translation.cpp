/*
 * Stores messages in a hash map beside a key list that grows only on a first insert, so both hold
 * the same keys.
 */
#include "engine/text/translation.hpp"

namespace engine {

void Translation::add_message(std::string_view key, std::string_view text) {
    auto [it, inserted] = messages_.try_emplace(std::string(key), text);
    if (inserted) {
        keys_.emplace_back(key);
    } else {
        it->second = std::string(text);
    }
}

const std::string* Translation::get_message(std::string_view key) const {
    auto it = messages_.find(std::string(key));
    return it == messages_.end() ? nullptr : &it->second;
}

}  // namespace engine
