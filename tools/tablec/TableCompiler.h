/*
 * Turns the CSV text of a game table into bytes, driven by a schema taken from the record types.
 * The header is checked against the schema first, then each row is converted cell by cell into a
 * buffer of its own and appended with its length in front. The output starts with the record
 * count. Everything is built in memory and returned at the end, so bad input throws and yields no
 * partial table.
 */
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/DictField.h"
#include "config/HeadIconInfo.h"
#include "config/ItemInfo.h"
#include "config/LanguageInfo.h"
#include "config/LuckDrawInfo.h"
#include "config/SevenDayInfo.h"
#include "tools/tablec/Csv.h"

namespace tools::tablec {

// A record type's table: its file name and its fields in file order (the first is the key).
struct TableSchema {
    std::string name;
    std::vector<DictFieldInfo> fields;
};

// The tables the game ships, with fields taken from the record definitions.
inline std::vector<TableSchema> GameTables() {
    return {
        {"HeadIconInfo", DictSchema<config::headicon::HeadIconInfo>()},
        {"ItemInfo", DictSchema<config::item::ItemInfo>()},
        {"LanguageInfo", DictSchema<config::language::LanguageInfo>()},
        {"LuckDrawInfo", DictSchema<config::luckdraw::LuckDrawInfo>()},
        {"SevenDayInfo", DictSchema<config::sevenday::SevenDayInfo>()},
    };
}

// The lead byte tells how many continuation bytes follow, and each of those adds six bits to the
// code point. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9. Empty text is valid.
inline bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            // Reached by a continuation byte in lead position, 0x80 to 0xBF, and by 0xF8 and
            // above.
            return false;
        }
        // The last byte needed is at i + extra, so a sequence cut off by the end of the text is
        // refused before it is read.
        if (i + extra >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // The minimum is indexed by the number of continuation bytes. C0 80 decodes to 0, below
        // the 0x80 that a two-byte form must reach, so it is refused.
        if (code < kMinimum[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

class TableWriter {
public:
    // Writes the low byte first on any host: 258 becomes 02 01 00 00. The unsigned cast makes
    // negative values shift as plain bit patterns.
    void Int(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
        }
    }
    // Stores the bit pattern, not a rounded number: 1.0 is 0x3F800000 and is written as 00 00 80
    // 3F.
    void Float(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Int(static_cast<std::int32_t>(bits));
    }
    // The length counts bytes, not characters, and no terminator follows.
    void String(std::string_view text) {
        Int(static_cast<std::int32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    // Adds no length; the caller writes one first where the format needs it.
    void Bytes(const std::vector<std::uint8_t>& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    std::vector<std::uint8_t>& Data() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Compiles one table's CSV (header row naming every field in file order, then one row per
// record) into the binary table format. Any bad input throws ContentError with file and line.
inline std::vector<std::uint8_t> CompileTable(const TableSchema& schema, std::string_view csv,
                                              std::string_view file) {
    const std::vector<CsvRow> rows = ParseCsv(csv, file);
    // Blank lines yield no rows, so a file made only of them also ends up here.
    if (rows.empty()) {
        throw ContentError(file, 1, "missing header row");
    }
    const CsvRow& header = rows.front();
    const std::size_t arity = schema.fields.size();
    for (std::size_t c = 0; c < header.cells.size(); ++c) {
        const std::string& name = header.cells[c];
        std::size_t known = arity;
        for (std::size_t f = 0; f < arity; ++f) {
            if (schema.fields[f].name == name) {
                known = f;
            }
        }
        if (known == arity) {
            throw ContentError(file, header.line,
                               "unknown column '" + name + "' for " + schema.name);
        }
        // A repeated column fails here too, because its name is found at its first position. A
        // header that passes this loop therefore has no more cells than the schema has fields.
        if (known != c) {
            throw ContentError(file, header.line,
                               "column '" + name + "' is in position " + std::to_string(c + 1) +
                                   ", expected '" +
                                   std::string(c < arity ? schema.fields[c].name : "") + "'");
        }
    }
    // The cells present already match their positions, so the first missing field is the one at
    // index header.cells.size().
    if (header.cells.size() < arity) {
        throw ContentError(
            file, header.line,
            "missing column '" + std::string(schema.fields[header.cells.size()].name) + "'");
    }

    // For every unique column: value -> line where it first appeared.
    std::vector<std::map<std::string, int>> seen(arity);
    TableWriter out;
    // The header is not counted; a table with only a header compiles to a count of 0.
    out.Int(static_cast<std::int32_t>(rows.size() - 1));
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        // This must come before the cells are indexed by field. A trailing comma counts as one
        // more, empty value.
        if (row.cells.size() != arity) {
            throw ContentError(file, row.line,
                               "row has " + std::to_string(row.cells.size()) +
                                   " values, expected " + std::to_string(arity));
        }
        // Each record is built apart because its length has to be written before its bytes.
        TableWriter body;
        for (std::size_t f = 0; f < arity; ++f) {
            const DictFieldInfo& field = schema.fields[f];
            const std::string& value = row.cells[f];
            // Unique columns compare values as decoded, so "05" and "5" are the same key.
            std::string canonical = value;
            // Only builds the error; the throw stays at the place of the check.
            const auto bad = [&](std::string_view what) {
                return ContentError(file, row.line,
                                    "value '" + value + "' of column '" + std::string(field.name) +
                                        "' is not " + std::string(what));
            };
            switch (field.type) {
                case DictFieldType::Int: {
                    std::int32_t number = 0;
                    const auto [end, error] =
                        std::from_chars(value.data(), value.data() + value.size(), number);
                    // Parsing must use up the whole cell: "12a" stops at the a and is refused, as
                    // are an empty cell and 2147483648, which is out of range.
                    if (value.empty() || error != std::errc() ||
                        end != value.data() + value.size()) {
                        throw bad("a 32-bit integer");
                    }
                    body.Int(number);
                    canonical = std::to_string(number);
                    break;
                }
                case DictFieldType::Float: {
                    float number = 0;
                    const auto [end, error] =
                        std::from_chars(value.data(), value.data() + value.size(), number);
                    // The finite check is needed because from_chars also accepts "inf" and "nan".
                    if (value.empty() || error != std::errc() ||
                        end != value.data() + value.size() || !std::isfinite(number)) {
                        throw bad("a finite number");
                    }
                    body.Float(number);
                    canonical = std::to_string(number);
                    break;
                }
                case DictFieldType::String:
                    if (!IsValidUtf8(value)) {
                        throw bad("valid UTF-8");
                    }
                    body.String(value);
                    break;
            }
            // The first field is the key, so it must be unique even when its own flag is not set.
            if (field.unique || f == 0) {
                // On a duplicate, emplace leaves the old entry in place, so it->second is still
                // the line of the first use.
                auto [it, fresh] = seen[f].emplace(canonical, row.line);
                if (!fresh) {
                    throw ContentError(file, row.line,
                                       std::string(f == 0 ? "duplicate key '" : "duplicate '") +
                                           value + "' in column '" + std::string(field.name) +
                                           "' (first on line " + std::to_string(it->second) + ")");
                }
            }
        }
        // The length leaves out its own four bytes: an integer and the string "ab" give 4 + 4 + 2
        // = 10.
        out.Int(static_cast<std::int32_t>(body.Data().size()));
        out.Bytes(body.Data());
    }
    // Data returns a reference, so without the move the whole table would be copied.
    return std::move(out.Data());
}

}  // namespace tools::tablec
