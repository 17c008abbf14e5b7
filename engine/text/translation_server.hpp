#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/text/translation.hpp"

namespace engine {

// The game's translated texts and the current locale. Main thread only.
//
// Tables are comma-separated files (`translations/*.csv` in the data folders). The header row
// names the columns: the first is the key column (its title is free), each further title is a
// locale ("en", "de", "fr", "it", "es", "ru", "pt", "zh"). Every further row is one key and its
// texts. An empty cell means "not translated": that locale has no message for the key, so
// `tr` shows the key. A row with fewer cells than the header is reported with its file and line
// and still gives the locales it has cells for.
class TranslationServer {
public:
    // Every "*.csv" in the folder `dir` (a resource path) of each data folder, by file name.
    // ERR_FILE_NOT_FOUND when no data folder has one; otherwise the first failure, if any.
    static Error load_folder(std::string_view dir = "translations");
    // One table by resource path ("translations/ui.csv").
    static Error load_csv(std::string_view path);
    // One table from its text; `source` names it in messages.
    static Error load_csv_text(std::string_view text, std::string_view source);
    // Forgets every table and resets the locale to "en".
    static void clear();

    // The text is kept exactly as given (a locale text with a country part stays as it is).
    static void set_locale(std::string_view locale);
    static const std::string& get_locale();
    // The locale of the user's environment (LC_ALL, LC_MESSAGES, LANG), without the encoding
    // part ("de_DE.UTF-8" -> "de_DE"); "en" when none is set.
    static std::string get_os_locale();
    static std::vector<std::string> get_loaded_locales();

    // The text of `key` in the current locale. A locale with a country part that has no table of
    // its own uses its language's ("pt_BR" -> "pt"). A missing key gives the key itself.
    static std::string tr(std::string_view key);
    // `tr(key)` with its first placeholder ("%s", "%d" or "{}") replaced by `arg`.
    static std::string tr_format(std::string_view key, std::string_view arg);

    // Keys of a locale's table in file order; empty for a locale without a table.
    static std::vector<std::string> get_message_list(std::string_view locale = "en");
    static bool has_message(std::string_view key, std::string_view locale = "en");
    // Null when the locale has no table.
    static const Translation* get_translation(std::string_view locale);
};

}  // namespace engine
