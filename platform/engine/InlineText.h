#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::engine {

// A text built in place, for trace details and labels written every frame or every shot: up
// to N bytes it lives inside the object and appending allocates nothing; a longer text moves to
// the heap and is kept whole.
template <std::size_t N>
class InlineText {
public:
    InlineText() = default;
    InlineText(const InlineText&) = delete;
    InlineText& operator=(const InlineText&) = delete;

    InlineText& operator<<(std::string_view text) {
        if (!spilled_ && N - size_ >= text.size()) {
            std::memcpy(data_ + size_, text.data(), text.size());
            size_ += text.size();
            return *this;
        }
        if (!spilled_) {
            spill_.assign(data_, size_);
            spilled_ = true;
        }
        spill_.append(text);
        return *this;
    }
    InlineText& operator<<(const char* text) { return *this << std::string_view(text); }
    InlineText& operator<<(char c) { return *this << std::string_view(&c, 1); }
    // Decimal, as std::to_string writes it.
    InlineText& operator<<(long long value) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        return *this << std::string_view(digits, static_cast<std::size_t>(result.ptr - digits));
    }
    InlineText& operator<<(int value) { return *this << static_cast<long long>(value); }

    std::string_view view() const {
        return spilled_ ? std::string_view(spill_) : std::string_view(data_, size_);
    }

private:
    char data_[N];
    std::size_t size_ = 0;
    bool spilled_ = false;
    std::string spill_;
};

}  // namespace platform::engine
