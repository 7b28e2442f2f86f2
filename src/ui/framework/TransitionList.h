#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>

namespace platform::uikit {
class Transition;
}

// The transitions a screen plays as it shows or hides: a handful, held in place so that opening
// a screen allocates nothing.
class TransitionList {
public:
    static constexpr std::size_t kCapacity = 4;

    TransitionList() = default;
    TransitionList(std::initializer_list<platform::uikit::Transition*> transitions) {
        if (transitions.size() > kCapacity) {
            throw std::length_error("a screen plays at most 4 transitions as it shows or hides");
        }
        for (platform::uikit::Transition* transition : transitions) {
            items_[size_++] = transition;
        }
    }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    platform::uikit::Transition* operator[](std::size_t index) const { return items_[index]; }
    platform::uikit::Transition* const* begin() const { return items_.data(); }
    platform::uikit::Transition* const* end() const { return items_.data() + size_; }

private:
    std::array<platform::uikit::Transition*, kCapacity> items_{};
    std::size_t size_ = 0;
};
