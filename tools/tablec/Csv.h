#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools::tablec {

// Bad input of a content tool; the text is "<file>:<line>: <reason>".
class ContentError : public std::runtime_error {
public:
    ContentError(std::string_view file, int line, std::string_view reason)
        : std::runtime_error(std::string(file) + ":" + std::to_string(line) + ": " +
                             std::string(reason)),
          line_(line) {}

    int Line() const { return line_; }

private:
    int line_;
};

struct CsvRow {
    // Line of the file where the row starts (1-based).
    int line = 0;
    std::vector<std::string> cells;
};

// Reads comma-separated values: a cell may be quoted ("a, b"), a quote inside a quoted cell is
// doubled (""), a quoted cell may span lines. Rows end at LF or CRLF; empty lines are skipped; a
// leading UTF-8 byte-order mark is ignored. A stray or unterminated quote is a ContentError.
inline std::vector<CsvRow> ParseCsv(std::string_view text, std::string_view file) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string cell;
    int line = 1;
    bool rowHasContent = false;
    std::size_t i = 0;
    const auto endCell = [&] {
        row.cells.push_back(std::move(cell));
        cell.clear();
    };
    const auto endRow = [&] {
        if (rowHasContent) {
            endCell();
            rows.push_back(std::move(row));
        }
        row = CsvRow();
        cell.clear();
        rowHasContent = false;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (!rowHasContent) {
            row.line = line;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (c == '\n') {
            endRow();
            ++line;
            ++i;
            continue;
        }
        rowHasContent = true;
        if (c == ',') {
            endCell();
            ++i;
            continue;
        }
        if (c == '"') {
            if (!cell.empty()) {
                throw ContentError(file, line, "quote inside an unquoted value");
            }
            const int startLine = line;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char q = text[i];
                if (q == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                if (q == '\n') {
                    ++line;
                }
                if (q == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                    ++i;
                    continue;
                }
                cell += q;
                ++i;
            }
            if (!closed) {
                throw ContentError(file, startLine, "quoted value is never closed");
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                throw ContentError(file, line, "text after the closing quote of a value");
            }
            continue;
        }
        cell += c;
        ++i;
    }
    endRow();
    return rows;
}

}  // namespace tools::tablec
