#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// The messages of one locale: key -> text, with the keys kept in the order they were added.
class Translation {
public:
    explicit Translation(std::string locale = {}) : locale_(std::move(locale)) {}

    const std::string& get_locale() const { return locale_; }
    // Adds or replaces a message; a replaced key keeps its first position in the key list.
    void add_message(std::string_view key, std::string_view text);
    // Null when the key is missing.
    const std::string* get_message(std::string_view key) const;
    bool has_message(std::string_view key) const { return get_message(key) != nullptr; }
    const std::vector<std::string>& get_message_list() const { return keys_; }
    size_t size() const { return keys_.size(); }

private:
    std::string locale_;
    std::unordered_map<std::string, std::string> messages_;
    std::vector<std::string> keys_;
};

}  // namespace engine
