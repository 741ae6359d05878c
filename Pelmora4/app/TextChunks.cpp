#include "TextChunks.h"

#include <QtEndian>

#include <cstring>

namespace {

// A piece ends after a line whose hash has these low bits clear (one line in 512 on
// average, about 16 KB of DBC text), or once it grows past kMaxPiece.
constexpr uint64_t kCutMask = 511;
constexpr size_t kMaxPiece = 64 * 1024;
constexpr int kCompressionLevel = 1;

// The finaliser of splitmix64: every bit of the input reaches every bit of the output.
uint64_t Mix(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// A hash of the bytes taken eight at a time: each commit hashes the whole text three
// times over, and a hash of one byte at a time was a quarter of a commit's time on a
// large database.
uint64_t WordHash(std::string_view bytes, uint64_t seed)
{
    uint64_t hash = Mix(seed ^ bytes.size());
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        hash = Mix(hash ^ word);
    }
    if (i < bytes.size()) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, bytes.size() - i);
        hash = Mix(hash ^ word ^ 0x8000000000000000ULL);
    }
    return hash;
}

} // namespace

TextChunks::Key TextChunks::KeyOf(std::string_view piece)
{
    return Key{WordHash(piece, 0xcbf29ce484222325ULL), WordHash(piece, 0x84222325cbf29ce4ULL), piece.size()};
}

TextChunks::Chunks TextChunks::Store(std::string_view text)
{
    Chunks chunks;
    size_t start = 0;
    size_t lineStart = 0;
    auto cut = [&](size_t end) {
        const std::string_view piece = text.substr(start, end - start);
        const Key key = KeyOf(piece);
        std::weak_ptr<const QByteArray>& known = m_known[key];
        Chunk chunk = known.lock();
        if (!chunk) {
            QByteArray compressed =
                qCompress(reinterpret_cast<const uchar*>(piece.data()), qsizetype(piece.size()), kCompressionLevel);
            compressed.squeeze(); // qCompress leaves room for the worst case
            chunk = std::make_shared<const QByteArray>(std::move(compressed));
            known = chunk;
        }
        chunks.push_back(std::move(chunk));
        start = end;
    };
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        lineEnd = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd;
        if ((WordHash(line, 0x2545f4914f6cdd1dULL) & kCutMask) == 0 || lineEnd - start >= kMaxPiece)
            cut(lineEnd);
    }
    if (start < text.size())
        cut(text.size());
    return chunks;
}

std::string TextChunks::Join(const Chunks& chunks)
{
    std::string text;
    size_t size = 0;
    // The sum only sizes the reservation; the text's real length comes from the unpacked pieces.
    for (const Chunk& chunk : chunks) // qCompress puts the length first, big-endian
        size += chunk->size() >= 4 ? qFromBigEndian<quint32>(chunk->constData()) : 0;
    text.reserve(size);
    for (const Chunk& chunk : chunks) {
        const QByteArray piece = qUncompress(*chunk);
        text.append(piece.constData(), size_t(piece.size()));
    }
    return text;
}

void TextChunks::Prune()
{
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (it->second.expired())
            it = m_known.erase(it);
        else
            ++it;
    }
}
