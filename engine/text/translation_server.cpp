/*
 * Keeps one message table per locale and looks texts up in the table that fits the current locale.
 * Loading narrows from a folder to a file to CSV text, and the text step fills the tables column
 * by column. Tables and locale live in one shared state without locking. Loads add to what is
 * there, so a later text for the same locale and key replaces the earlier one until clear()
 * empties everything.
 */
#include "engine/text/translation_server.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/core/strings.hpp"
#include "engine/text/csv_reader.hpp"

namespace engine {

namespace {

// std::less<> lets find() take a string_view without building a string. Map nodes do not move on
// insertion, which the table pointers handed out here rely on.
struct State {
    std::map<std::string, Translation, std::less<>> tables;
    std::string locale = "en";
};

State& state() {
    static State s;
    return s;
}

// Creates the table on first use, so a locale named in a header has a table even if none of its
// cells holds text.
Translation& table_for(std::string_view locale) {
    auto& tables = state().tables;
    auto it = tables.find(locale);
    if (it == tables.end()) it = tables.emplace(std::string(locale), Translation(std::string(locale))).first;
    return it->second;
}

// Tries the exact locale, then the part before the first '_' or '-': "pt_BR" falls back to "pt".
// The choice is made per table, not per key: once "pt_BR" has a table, a key missing there is not
// looked up in "pt".
const Translation* current_table() {
    const std::string& locale = state().locale;
    if (const Translation* t = TranslationServer::get_translation(locale)) return t;
    size_t cut = locale.find_first_of("_-");
    if (cut != std::string::npos) return TranslationServer::get_translation(std::string_view(locale).substr(0, cut));
    return nullptr;
}

}  // namespace

Error TranslationServer::load_folder(std::string_view dir) {
    std::vector<std::string> files;  // resource paths
    for (const std::string& root : ResourceLoader::get_data_roots()) {
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::path(root) / std::string(dir);
        if (!std::filesystem::is_directory(folder, ec)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file(ec) || entry.path().extension() != ".csv") continue;
            std::string path = str::path_join(dir, entry.path().filename().string());
            // The same resource path may turn up under several data roots; it is listed once so
            // that it is loaded once.
            if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
        }
    }
    if (files.empty()) {
        log::error("No translation tables found in " + std::string(dir));
        return Error::ERR_FILE_NOT_FOUND;
    }
    // Directory order is unspecified. Sorting fixes which file wins when two define the same key:
    // "b.csv" loads after "a.csv" and replaces its text.
    std::sort(files.begin(), files.end());
    Error result = Error::OK;
    for (const std::string& f : files) {
        Error e = load_csv(f);
        // A failing file does not stop the others; the first error is kept for the caller.
        if (e != Error::OK && result == Error::OK) result = e;
    }
    return result;
}

Error TranslationServer::load_csv(std::string_view path) {
    std::string text;
    Error e = ResourceLoader::read_file(path, text);
    if (e != Error::OK) {
        log::error("Translation table not found: " + std::string(path));
        return e;
    }
    return load_csv_text(text, path);
}

Error TranslationServer::load_csv_text(std::string_view text, std::string_view source) {
    const std::string src(source);
    std::vector<std::string> problems;
    std::vector<CsvRow> rows = CsvReader::parse(text, &problems);
    for (const std::string& p : problems) log::warning(src + ": " + p);
    if (rows.empty()) {
        log::error(src + ": translation table is empty");
        return Error::ERR_PARSE_ERROR;
    }

    const CsvRow& header = rows.front();
    std::vector<std::string> locales;  // per column; empty titles are ignored columns
    for (size_t c = 1; c < header.fields.size(); ++c) locales.push_back(str::strip_edges(header.fields[c]));
    if (locales.empty()) {
        log::error(src + ": the header row names no locale");
        return Error::ERR_PARSE_ERROR;
    }
    // Looked up once: a table reference stays valid while the map only grows.
    std::vector<Translation*> tables;
    // A null entry holds the place of an untitled column, so tables[c - 1] stays in step with cell
    // `c`; the offset skips the key column. Two columns with the same title share a table, and the
    // right one wins.
    for (const std::string& l : locales) tables.push_back(l.empty() ? nullptr : &table_for(l));

    const size_t columns = header.fields.size();
    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        const std::string& key = row.fields[0];
        if (key.empty()) {
            log::warning(src + ":" + std::to_string(row.line) + ": row without a key is ignored");
            continue;
        }
        if (row.fields.size() < columns) {
            log::warning(src + ":" + std::to_string(row.line) + ": row \"" + key + "\" has " +
                         std::to_string(row.fields.size()) + " of " + std::to_string(columns) + " columns");
        } else if (row.fields.size() > columns) {
            log::warning(src + ":" + std::to_string(row.line) + ": row \"" + key + "\" has " +
                         std::to_string(row.fields.size() - columns) + " cells beyond the header; they are ignored");
        }
        // With 4 header columns, a row of 2 cells gives n = 2 and fills the first locale only; a
        // row of 6 gives n = 4 and leaves 2 cells unread.
        size_t n = std::min(row.fields.size(), columns);
        for (size_t c = 1; c < n; ++c) {
            // Skipping an empty cell also keeps a text that an earlier file or row gave for this
            // key.
            if (tables[c - 1] && !row.fields[c].empty()) tables[c - 1]->add_message(key, row.fields[c]);
        }
    }
    return Error::OK;
}

// Destroys the tables, so pointers from get_translation must not be used afterwards.
void TranslationServer::clear() {
    state().tables.clear();
    state().locale = "en";
}

void TranslationServer::set_locale(std::string_view locale) { state().locale = std::string(locale); }

const std::string& TranslationServer::get_locale() { return state().locale; }

std::string TranslationServer::get_os_locale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        // With no '.' or '@' the whole value is kept. "C.UTF-8" becomes "C" and is passed over
        // below, so the next variable gets its turn.
        s = s.substr(0, s.find_first_of(".@"));
        // "C" and "POSIX" name no language.
        if (s.empty() || s == "C" || s == "POSIX") continue;
        return s;
    }
    return "en";
}

// Sorted by locale name, as the map is, not by load order.
std::vector<std::string> TranslationServer::get_loaded_locales() {
    std::vector<std::string> out;
    for (const auto& [locale, table] : state().tables) out.push_back(locale);
    return out;
}

std::string TranslationServer::tr(std::string_view key) {
    if (const Translation* t = current_table()) {
        if (const std::string* text = t->get_message(key)) return *text;
    }
    return std::string(key);
}

// For a missing key the placeholder is sought in the key itself, since tr returns that.
std::string TranslationServer::tr_format(std::string_view key, std::string_view arg) {
    return str::format1(tr(key), arg);
}

std::vector<std::string> TranslationServer::get_message_list(std::string_view locale) {
    const Translation* t = get_translation(locale);
    return t ? t->get_message_list() : std::vector<std::string>{};
}

bool TranslationServer::has_message(std::string_view key, std::string_view locale) {
    const Translation* t = get_translation(locale);
    return t && t->has_message(key);
}

// Looks for the exact name only. has_message can therefore be false for "pt_BR" while tr finds the
// text in "pt".
const Translation* TranslationServer::get_translation(std::string_view locale) {
    auto& tables = state().tables;
    auto it = tables.find(locale);
    return it == tables.end() ? nullptr : &it->second;
}

}  // namespace engine
