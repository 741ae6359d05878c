/*
 * Implements a growable array whose whole state is one pointer to a heap block holding a small
 * header and then the elements. Growth goes through Relocate, which builds a new block and
 * switches to it only once every element has arrived, and Free is where a filled block is given
 * up. Since size and capacity live in the block, the accessors test the pointer first and treat
 * null as zero elements. Any call that relocates invalidates pointers, references and iterators
 * into the array, so the inserting methods carry positions as indices across growth.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// A vector that takes one pointer in its owner. Most elements of a big database have no
// diagram views, no attribute values, no extra receivers and no value descriptions, and
// four empty std::vectors were 96 of a signal's 312 bytes. The size and the capacity live
// in the heap block, in front of the elements; an empty vector holds no block.
// The interface is the part of std::vector's that the model's users need; iterators are
// pointers, so standard algorithms apply. It converts from a std::vector, not to one, so
// that a copy never happens unseen.
template <typename T>
class CompactVector {
    // Relocate calls plain operator new, which promises no more than the default alignment, so an
    // over-aligned T has to be refused here.
    static_assert(alignof(T) <= alignof(std::max_align_t), "elements follow an aligned header");

public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    CompactVector() noexcept = default;
    CompactVector(std::initializer_list<T> values) { Append(values.begin(), values.end()); }
    // The second template parameter removes this constructor for types that are not iterators.
    // Without it, CompactVector<int>(3, 5) would match here better than the count and value
    // constructor, because both arguments are int.
    template <typename Iterator, typename = typename std::iterator_traits<Iterator>::iterator_category>
    CompactVector(Iterator first, Iterator last) { Append(first, last); }
    CompactVector(const std::vector<T>& values) { Append(values.begin(), values.end()); }
    CompactVector(size_t count, const T& value)
    {
        reserve(count);
        for (size_t i = 0; i < count; ++i)
            push_back(value);
    }
    CompactVector(const CompactVector& other) { Append(other.begin(), other.end()); }
    // Being noexcept matters for nesting: Relocate moves elements only when their move cannot
    // throw and copies them otherwise.
    CompactVector(CompactVector&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) { }
    CompactVector& operator=(const CompactVector& other)
    {
        if (this != &other) {
            // The copy is complete before anything here changes, so a failed allocation or element
            // copy leaves the old contents in place. The old block goes with `copy`.
            CompactVector copy(other);
            swap(copy);
        }
        return *this;
    }
    CompactVector& operator=(CompactVector&& other) noexcept
    {
        // Taking the block into a local first makes self-move harmless: the block leaves this
        // object and the swap brings it back.
        CompactVector taken(std::move(other));
        swap(taken);
        return *this;
    }
    CompactVector& operator=(std::initializer_list<T> values) { return *this = CompactVector(values); }
    ~CompactVector() { Free(); }

    void swap(CompactVector& other) noexcept { std::swap(m_block, other.m_block); }
    friend void swap(CompactVector& a, CompactVector& b) noexcept { a.swap(b); }

    size_t size() const noexcept { return m_block ? m_block->size : 0; }
    size_t capacity() const noexcept { return m_block ? m_block->capacity : 0; }
    bool empty() const noexcept { return size() == 0; }
    // The heap block (the size, then the elements), or null: what to ask the cache for
    // ahead of a read, since even empty() reads the block.
    const void* HeapBlock() const noexcept { return m_block; }

    T* data() noexcept { return m_block ? Elements(m_block) : nullptr; }
    const T* data() const noexcept { return m_block ? Elements(m_block) : nullptr; }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + size(); }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + size(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    // Unchecked, like front and back: on an empty vector without a block, data() is null and there
    // is nothing to refer to.
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& at(size_t i) { return i < size() ? data()[i] : throw std::out_of_range("CompactVector::at"); }
    const T& at(size_t i) const { return i < size() ? data()[i] : throw std::out_of_range("CompactVector::at"); }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size() - 1]; }
    const T& back() const { return data()[size() - 1]; }

    void reserve(size_t count)
    {
        // Allocates exactly `count` slots, with no doubling, so calling it before each single
        // append would relocate every time.
        if (count > capacity())
            Relocate(count);
    }
    void shrink_to_fit()
    {
        // A vector emptied by clear or pop_back still owns its block; this is where it returns to
        // the bare null pointer.
        if (empty())
            Free();
        else if (size() < capacity())
            Relocate(size());
    }

    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        if (size() == capacity()) {
            // The new element may be made from one of ours: make it before moving them.
            T value(std::forward<Args>(args)...);
            // Capacity runs 0, 1, 2, 4, 8 under repeated appends; the max gets it off zero.
            Relocate(std::max<size_t>(2 * capacity(), 1));
            new (end()) T(std::move(value));
            ++m_block->size;
            return back();
        }
        // The size is raised only after construction succeeds, so a throwing constructor leaves
        // the vector as it was.
        new (end()) T(std::forward<Args>(args)...);
        ++m_block->size;
        return back();
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    void pop_back()
    {
        back().~T();
        --m_block->size;
    }

    iterator insert(const_iterator position, const T& value) { return emplace(position, value); }
    iterator insert(const_iterator position, T&& value) { return emplace(position, std::move(value)); }
    template <typename... Args>
    iterator emplace(const_iterator position, Args&&... args)
    {
        // Kept as an index because emplace_back may move the block and leave `position` dangling.
        // The element is appended, then rotated into place: x put at 1 in [a, b, c] gives [a, b,
        // c, x], then [a, x, b, c].
        const size_t at = static_cast<size_t>(position - begin());
        emplace_back(std::forward<Args>(args)...);
        std::rotate(begin() + at, end() - 1, end());
        return begin() + at;
    }
    template <typename Iterator, typename = typename std::iterator_traits<Iterator>::iterator_category>
    iterator insert(const_iterator position, Iterator first, Iterator last)
    {
        const size_t at = static_cast<size_t>(position - begin());
        // Copied first: the range may be part of this vector, which growing moves.
        CompactVector added(first, last);
        const size_t before = size();
        // With the room made up front, the loop below relocates at most never, and the later
        // rotate swaps the old tail with the added run.
        reserve(before + added.size());
        for (T& value : added)
            emplace_back(std::move(value));
        std::rotate(begin() + at, begin() + before, end());
        return begin() + at;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_t from = static_cast<size_t>(first - begin());
        const size_t count = static_cast<size_t>(last - first);
        // An empty range must stop here, since the move below would otherwise move each tail
        // element onto itself.
        if (count == 0)
            return begin() + from;
        // Closes the gap, then drops the leftovers at the end. Erasing indices 1 and 2 of [a, b,
        // c, d, e] moves d and e down to 1 and 2, and two pop_back calls destroy the last two
        // slots.
        std::move(begin() + from + count, end(), begin() + from);
        for (size_t i = 0; i < count; ++i)
            pop_back();
        return begin() + from;
    }
    void clear() noexcept
    {
        // The block and its capacity stay for reuse; shrink_to_fit afterwards releases them.
        if (m_block) {
            std::destroy(begin(), end());
            m_block->size = 0;
        }
    }
    void resize(size_t count)
    {
        while (size() > count)
            pop_back();
        reserve(count);
        while (size() < count)
            emplace_back();
    }
    void resize(size_t count, const T& value)
    {
        while (size() > count)
            pop_back();
        reserve(count);
        while (size() < count)
            push_back(value);
    }
    // The new contents are built before the old are dropped, so the range may lie inside this
    // vector.
    template <typename Iterator>
    void assign(Iterator first, Iterator last) { *this = CompactVector(first, last); }

    friend bool operator==(const CompactVector& a, const CompactVector& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    template <typename Predicate>
    friend size_t erase_if(CompactVector& list, Predicate predicate)
    {
        const auto kept = std::remove_if(list.begin(), list.end(), predicate);
        const auto removed = static_cast<size_t>(list.end() - kept);
        list.erase(kept, list.end());
        return removed;
    }

private:
    // 32-bit counters keep the header at 8 bytes and cap the capacity at UINT32_MAX, which
    // Relocate enforces.
    struct Header {
        uint32_t size;
        uint32_t capacity;
    };
    // The elements follow the header at their alignment (blocks come aligned for any type).
    static constexpr size_t kElementsAt = alignof(T) > sizeof(Header) ? alignof(T) : sizeof(Header);

    static T* Elements(Header* block) { return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(block) + kElementsAt); }
    static const T* Elements(const Header* block)
    {
        return reinterpret_cast<const T*>(reinterpret_cast<const std::byte*>(block) + kElementsAt);
    }

    template <typename Iterator>
    void Append(Iterator first, Iterator last)
    {
        // Only forward iterators can be measured and then walked again; std::distance would use up
        // a single-pass one, so those grow step by step.
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                          typename std::iterator_traits<Iterator>::iterator_category>)
            reserve(size() + static_cast<size_t>(std::distance(first, last)));
        for (; first != last; ++first)
            emplace_back(*first);
    }

    // Moves the elements into a block of `count` slots.
    void Relocate(size_t count)
    {
        // Checked before allocating, as the cast into the header would silently cut a larger
        // count. Callers pass a `count` no smaller than the current size.
        if (count > UINT32_MAX)
            throw std::length_error("CompactVector");
        auto* block = static_cast<Header*>(::operator new(kElementsAt + count * sizeof(T)));
        const size_t n = size();
        block->size = static_cast<uint32_t>(n);
        block->capacity = static_cast<uint32_t>(count);
        if (m_block) {
            T* from = Elements(m_block);
            T* to = Elements(block);
            // Moving is chosen only when it cannot fail halfway. Otherwise the elements are
            // copied, so the old block is still whole if one copy throws; such a T must be
            // copyable.
            if constexpr (std::is_nothrow_move_constructible_v<T>) {
                for (size_t i = 0; i < n; ++i)
                    new (to + i) T(std::move(from[i]));
            } else {
                size_t made = 0;
                try {
                    for (; made < n; ++made)
                        new (to + made) T(from[made]);
                } catch (...) {
                    // Only the first `made` slots hold objects; the rest is raw memory and must
                    // not be destroyed.
                    std::destroy(to, to + made);
                    ::operator delete(block);
                    throw;
                }
            }
            // Ends the lives of the moved-from or copied originals and releases their block before
            // the pointer is replaced.
            Free();
        }
        m_block = block;
    }

    void Free() noexcept
    {
        if (!m_block)
            return;
        // Must precede the delete, because end() reads the size from the block itself.
        std::destroy(begin(), end());
        ::operator delete(m_block);
        m_block = nullptr;
    }

    Header* m_block = nullptr;
};
