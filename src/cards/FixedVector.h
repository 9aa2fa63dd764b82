// A vector with inline storage for a fixed number of elements. A hand never holds more than
// fourteen cards, so every card list and meld list of the rules fits in a small array and
// the meld finder never touches the heap. Overflow is a broken invariant and stops the
// program rather than writing past the storage.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace velmora {

template <typename T, std::size_t Capacity>
class FixedVector {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    // User-provided so that a new list does not zero its whole storage.
    FixedVector() {}
    FixedVector(std::initializer_list<T> items) {
        for (const T& item : items) {
            push_back(item);
        }
    }
    FixedVector(const FixedVector& other) { assign(other); }
    FixedVector& operator=(const FixedVector& other) {
        if (this != &other) {
            assign(other);
        }
        return *this;
    }

    static constexpr std::size_t capacity() { return Capacity; }
    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    bool full() const { return mSize == Capacity; }

    T& operator[](std::size_t index) { return mItems[index]; }
    const T& operator[](std::size_t index) const { return mItems[index]; }
    T& front() { return mItems[0]; }
    const T& front() const { return mItems[0]; }
    T& back() { return mItems[mSize - 1]; }
    const T& back() const { return mItems[mSize - 1]; }

    iterator begin() { return mItems; }
    iterator end() { return mItems + mSize; }
    const_iterator begin() const { return mItems; }
    const_iterator end() const { return mItems + mSize; }

    void clear() { mSize = 0; }

    void push_back(const T& item) {
        checkRoom();
        mItems[mSize++] = item;
    }

    void pop_back() { --mSize; }

    template <typename Range>
    void append(const Range& items) {
        for (const auto& item : items) {
            push_back(item);
        }
    }

    // Inserts before position index; an index past the end appends.
    void insert(std::size_t index, const T& item) {
        checkRoom();
        if (index > mSize) {
            index = mSize;
        }
        for (std::size_t position = mSize; position > index; --position) {
            mItems[position] = mItems[position - 1];
        }
        mItems[index] = item;
        ++mSize;
    }

    void erase(std::size_t index) {
        for (std::size_t position = index + 1; position < mSize; ++position) {
            mItems[position - 1] = mItems[position];
        }
        --mSize;
    }

    // Index of the first element equal to item, or size() when there is none.
    std::size_t indexOf(const T& item) const {
        std::size_t index = 0;
        while (index < mSize && !(mItems[index] == item)) {
            ++index;
        }
        return index;
    }

    bool contains(const T& item) const { return indexOf(item) < mSize; }

    // Removes the first element equal to item; false when there was none.
    bool remove(const T& item) {
        const std::size_t index = indexOf(item);
        if (index == mSize) {
            return false;
        }
        erase(index);
        return true;
    }

    friend bool operator==(const FixedVector& left, const FixedVector& right) {
        if (left.mSize != right.mSize) {
            return false;
        }
        for (std::size_t index = 0; index < left.mSize; ++index) {
            if (!(left.mItems[index] == right.mItems[index])) {
                return false;
            }
        }
        return true;
    }

private:
    void assign(const FixedVector& other) {
        mSize = other.mSize;
        for (std::size_t index = 0; index < mSize; ++index) {
            mItems[index] = other.mItems[index];
        }
    }

    void checkRoom() const {
        if (mSize == Capacity) [[unlikely]] {
            std::fputs("FixedVector: capacity exceeded\n", stderr);
            std::abort();
        }
    }

    T mItems[Capacity];
    std::size_t mSize = 0;
};

}  // namespace velmora
