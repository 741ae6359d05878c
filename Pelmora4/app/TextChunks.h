#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// A text kept as compressed pieces that the states of the undo history share: the text is
// cut at line ends chosen by the lines' own content, so that an edit changes only the
// pieces around it and every other piece is the one an earlier state already holds. 100
// steps on a 3 MB database then take a few megabytes instead of one compressed copy each.
class TextChunks {
public:
    using Chunk = std::shared_ptr<const QByteArray>; // compressed
    using Chunks = std::vector<Chunk>;

    // Cuts and compresses the text, reusing the pieces this store still knows.
    Chunks Store(std::string_view text);
    static std::string Join(const Chunks& chunks);
    // Forgets pieces that no state holds any more.
    void Prune();

private:
    struct Key {
        uint64_t a = 0, b = 0;
        size_t size = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const { return size_t(key.a ^ (key.b << 1) ^ key.size); }
    };
    static Key KeyOf(std::string_view piece);

    std::unordered_map<Key, std::weak_ptr<const QByteArray>, KeyHash> m_known;
};
