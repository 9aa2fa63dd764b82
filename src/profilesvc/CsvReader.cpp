/*
 * Splits the text into rows in a single pass, with flags for being inside a quoted field or just
 * past its closing quote. Commas finish a field and line ends finish a row. The first misplaced or
 * unclosed quote ends the whole read with a message and no rows.
 */
#include "profilesvc/CsvReader.h"

namespace velmora::profilesvc {

std::optional<std::vector<CsvRow>> readCsv(std::string_view text, std::string& problem) {
    // Spreadsheet programs often start a UTF-8 file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<CsvRow> rows;
    CsvRow row{1, {}};
    std::string field;
    int line = 1;
    bool quoted = false;      // inside a quoted field
    bool afterQuote = false;  // a quoted field just closed: only a separator may follow
    bool rowHasText = false;

    auto endField = [&] {
        row.mFields.push_back(std::move(field));
        // A moved-from string has unspecified content, hence the clear().
        field.clear();
        afterQuote = false;
    };
    auto endRow = [&] {
        endField();
        // A blank line has one empty field and no text, so it is dropped; a lone comma counts as
        // text and gives two empty fields.
        if (rowHasText) {
            rows.push_back(std::move(row));
        }
        row = CsvRow{line, {}};
        rowHasText = false;
    };

    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted) {
            if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                field += '"';
                // Skips the second quote of the pair, which would otherwise close the field.
                ++at;
            } else if (c == '"') {
                quoted = false;
                afterQuote = true;
            } else {
                line += c == '\n' ? 1 : 0;
                field += c;
            }
            continue;
        }
        if (c == ',') {
            endField();
            rowHasText = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
                ++at;
            }
            // Counted before endRow(), which stamps the next row with this number.
            ++line;
            endRow();
        } else if (afterQuote) {
            problem = "line " + std::to_string(line) + ": text after a closing quote";
            return std::nullopt;
        } else if (c == '"' && field.empty()) {
            quoted = true;
            rowHasText = true;
        } else {
            field += c;
            rowHasText = true;
        }
    }
    if (quoted) {
        // Names the line the row started on, since line has run on to the end of the text.
        problem = "line " + std::to_string(row.mLine) + ": a quoted field is not closed";
        return std::nullopt;
    }
    // Finishes a last line that has no line end; after a final line end this row is blank and
    // dropped.
    endRow();
    return rows;
}

} // namespace velmora::profilesvc
