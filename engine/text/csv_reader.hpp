#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One record of a comma-separated file.
struct CsvRow {
    int line = 0;  // 1-based line on which the record starts
    std::vector<std::string> fields;
};

// Reads comma-separated text as spreadsheets write it: fields separated by commas, records by
// line breaks (LF or CRLF); a field in double quotes may hold commas, line breaks and doubled
// quotes ("" for one "). A leading UTF-8 byte-order mark is skipped. Blank lines are skipped.
class CsvReader {
public:
    // Problems (a quote left open at the end of the text, text after a closing quote) are
    // appended to `problems` as "line N: what"; the reader keeps what it could read.
    static std::vector<CsvRow> parse(std::string_view text, std::vector<std::string>* problems = nullptr);
};

}  // namespace engine
