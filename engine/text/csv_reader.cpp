/*
 * Walks the text once, byte by byte, with a few flags that tell whether the current field is
 * inside quotes, was quoted or has been closed. end_field and end_row move the finished pieces out
 * and reset that state for the next ones.
 */
#include "engine/text/csv_reader.hpp"

namespace engine {

std::vector<CsvRow> CsvReader::parse(std::string_view text, std::vector<std::string>* problems) {
    // Left in place, the mark would become part of the first field and keep a quote there from
    // opening it.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    int line = 1;
    row.line = 1;
    bool in_quotes = false;
    bool was_quoted = false;   // the current field began with a quote
    bool after_quote = false;  // the closing quote of the current field was seen
    bool reported_trailing = false;
    int quote_line = 0;

    auto report = [&](int at, const std::string& what) {
        if (problems) problems->push_back("line " + std::to_string(at) + ": " + what);
    };
    auto end_field = [&] {
        row.fields.push_back(std::move(field));
        // A moved-from string has no guaranteed content, so it is cleared before reuse.
        field.clear();
        was_quoted = after_quote = reported_trailing = false;
    };
    auto end_row = [&] {
        end_field();
        // A blank line is one empty unquoted field: not a record.
        if (!(row.fields.size() == 1 && row.fields[0].empty())) rows.push_back(std::move(row));
        row = CsvRow{};
        row.line = line;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_quotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    // Skips the second quote of a pair: "a""b" reads as a"b.
                    ++i;
                } else {
                    in_quotes = false;
                    after_quote = true;
                }
            } else {
                if (c == '\n') ++line;
                // CRLF inside a quoted field becomes a plain line break.
                if (!(c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) field += c;
            }
            continue;
        }
        if (c == ',') {
            end_field();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            // Must come before end_row, which stamps the next record with this number.
            ++line;
            // A quote opens a field only at its start; in ab"c it is ordinary text.
            end_row();
        } else if (c == '"' && field.empty() && !was_quoted) {
            in_quotes = was_quoted = true;
            quote_line = line;
        } else {
            // Reported once per field, and the text is kept: "ab"cd reads as abcd.
            if (after_quote && !reported_trailing) {
                report(line, "text after a closing quote");
                reported_trailing = true;
            }
            field += c;
        }
    }
    // Names the line of the opening quote, as line has by now run on to the end of the text.
    if (in_quotes) report(quote_line, "quoted field is never closed");
    // Ends a last record that has no line break. A final "a," still gives two fields, while text
    // that ends in a line break adds nothing.
    if (!field.empty() || was_quoted || !row.fields.empty()) end_row();
    return rows;
}

}  // namespace engine
