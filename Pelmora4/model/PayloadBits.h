#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// A set of payload bits of one message, numbered as the cells of its bit map
// (byte * 8 + bit, 0..511). Eight machine words: testing whether signals share a bit
// is a few AND operations instead of lists per bit.
class PayloadBits {
public:
    static constexpr int kBits = 512;

    // Adds the bits first..last (inclusive; both within 0..511).
    void AddRange(int first, int last)
    {
        for (int word = first / 64; word <= last / 64; ++word) {
            const int from = word == first / 64 ? first % 64 : 0;
            const int to = word == last / 64 ? last % 64 : 63;
            const uint64_t high = to == 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1;
            m_words[static_cast<size_t>(word)] |= high & ~((uint64_t{1} << from) - 1);
        }
    }
    bool Has(int bit) const { return (m_words[static_cast<size_t>(bit / 64)] >> (bit % 64)) & 1; }
    bool Empty() const
    {
        for (uint64_t word : m_words) {
            if (word)
                return false;
        }
        return true;
    }
    // The lowest bit of the set, or -1 when it is empty.
    int Lowest() const
    {
        for (size_t word = 0; word < m_words.size(); ++word) {
            if (m_words[word])
                return static_cast<int>(word) * 64 + std::countr_zero(m_words[word]);
        }
        return -1;
    }

    PayloadBits& operator|=(const PayloadBits& other)
    {
        for (size_t i = 0; i < m_words.size(); ++i)
            m_words[i] |= other.m_words[i];
        return *this;
    }
    friend PayloadBits operator&(PayloadBits a, const PayloadBits& b)
    {
        for (size_t i = 0; i < a.m_words.size(); ++i)
            a.m_words[i] &= b.m_words[i];
        return a;
    }
    bool operator==(const PayloadBits&) const = default;

    // Calls visit(bit) for every bit of the set, lowest first.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (size_t word = 0; word < m_words.size(); ++word) {
            for (uint64_t rest = m_words[word]; rest; rest &= rest - 1)
                visit(static_cast<int>(word) * 64 + std::countr_zero(rest));
        }
    }

private:
    std::array<uint64_t, kBits / 64> m_words{};
};
