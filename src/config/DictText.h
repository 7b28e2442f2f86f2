#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

// A text field of a table record: a view of the text inside the table file's bytes, which the
// record keeps alive (records share their table's storage), so decoding a record copies no text.
// Reads as a std::string_view and turns into a std::string where one is needed.
// Warning: made from anything else, the text must outlive the field.
class DictText {
public:
    constexpr DictText() = default;
    constexpr DictText(std::string_view text) : text_(text) {}
    constexpr DictText(const char* text) : text_(text) {}
    DictText(const std::string& text) : text_(text) {}
    // A temporary string would be gone before the field is read.
    DictText(std::string&&) = delete;

    constexpr std::string_view view() const { return text_; }
    constexpr operator std::string_view() const { return text_; }
    operator std::string() const { return std::string(text_); }

    constexpr bool empty() const { return text_.empty(); }
    constexpr std::size_t size() const { return text_.size(); }
    constexpr const char* data() const { return text_.data(); }
    constexpr std::size_t find(std::string_view what, std::size_t from = 0) const {
        return text_.find(what, from);
    }

    friend constexpr bool operator==(DictText a, std::string_view b) { return a.text_ == b; }
    friend constexpr bool operator==(DictText a, DictText b) { return a.text_ == b.text_; }
    friend constexpr bool operator==(DictText a, const char* b) { return a.text_ == b; }
    friend bool operator==(DictText a, const std::string& b) { return a.text_ == b; }

    friend std::string operator+(const std::string& a, DictText b) {
        std::string out;
        out.reserve(a.size() + b.size());
        return out.append(a).append(b.text_);
    }
    friend std::string operator+(std::string&& a, DictText b) { return std::move(a.append(b.text_)); }
    friend std::string operator+(const char* a, DictText b) { return std::string(a).append(b.text_); }
    friend std::string operator+(DictText a, const std::string& b) {
        return std::string(a.text_).append(b);
    }
    friend std::string operator+(DictText a, const char* b) {
        return std::string(a.text_).append(b);
    }
    friend std::ostream& operator<<(std::ostream& out, DictText text) { return out << text.text_; }

private:
    std::string_view text_;
};
