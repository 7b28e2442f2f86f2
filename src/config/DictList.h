#pragma once

#include <cstddef>
#include <iterator>
#include <memory>

#include "config/DictListBase.h"
#include "config/NotImplementedException.h"

// A read-only list view of the records of one table, in file order. Records are shared: a
// caller must not modify them, and may keep them after the registry reloads.
template <typename T>
class DictList : public DictListBase {
public:
    using Record = std::shared_ptr<const T>;

    virtual int Count() const = 0;
    // Throws std::out_of_range outside 0..Count()-1.
    virtual Record ReadAt(int index) = 0;
    virtual bool Contains(const T& item) const = 0;
    // Position of the first record with the same key as `item`, or -1.
    virtual int IndexOf(const T& item) const = 0;

    Record operator[](int index) { return ReadAt(index); }

    // The list cannot be changed.
    void Add(const T&) { throw NotImplementedException(); }
    void Clear() { throw NotImplementedException(); }
    void Insert(int, const T&) { throw NotImplementedException(); }
    void RemoveAt(int) { throw NotImplementedException(); }
    bool Remove(const T&) { throw NotImplementedException(); }
    void CopyTo(Record*, int) { throw NotImplementedException(); }
    void Set(int, const T&) { throw NotImplementedException(); }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Record;

        Iterator(DictList* list, int index) : list_(list), index_(index) {}
        Record operator*() const { return list_->ReadAt(index_); }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        DictList* list_;
        int index_;
    };

    // Yields ReadAt(0) … ReadAt(Count()-1).
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, Count()); }
};
