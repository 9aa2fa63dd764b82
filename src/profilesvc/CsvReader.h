// Comma-separated text as rows of fields: fields may be quoted ("a, b" and "say ""hi""",
// also across line breaks); lines end in LF or CRLF; blank lines are skipped. Each row
// keeps the line it started on, for messages. A UTF-8 byte order mark at the start is skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::profilesvc {

struct CsvRow {
    int mLine = 0;
    std::vector<std::string> mFields;
};

// The rows, or a message (an unterminated quote, text after a closing quote).
std::optional<std::vector<CsvRow>> readCsv(std::string_view text, std::string& problem);

} // namespace velmora::profilesvc
