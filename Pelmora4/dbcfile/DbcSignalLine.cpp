#include "DbcSignalLine.h"

#include "../model/TextNumbers.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace {

// A number's place in a line, without the blanks around it.
struct Place {
    size_t begin = 0;
    size_t end = 0;
};
using RealPlaces = std::array<Place, 4>; // factor, offset, minimum, maximum

Place Trimmed(std::string_view line, size_t begin, size_t end)
{
    while (begin < end && (line[begin] == ' ' || line[begin] == '\t'))
        ++begin;
    while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    return Place{begin, end};
}

// The reals of "SG_ name [mux] : start|length@order± (factor,offset) [minimum|maximum] ...":
// each between its delimiters, found in turn after the colon and the '@' (the name and
// the multiplexer hold none of them; the unit, which may, comes after).
std::optional<RealPlaces> FindReals(std::string_view line)
{
    size_t at = line.find(':');
    if (at != std::string_view::npos)
        at = line.find('@', at);
    if (at == std::string_view::npos)
        return std::nullopt;
    constexpr std::array<char, 6> kDelimiters{'(', ',', ')', '[', '|', ']'};
    std::array<size_t, 6> found{};
    for (size_t i = 0; i < kDelimiters.size(); ++i) {
        at = line.find(kDelimiters[i], at + 1);
        if (at == std::string_view::npos)
            return std::nullopt;
        found[i] = at;
    }
    return RealPlaces{Trimmed(line, found[0] + 1, found[1]), Trimmed(line, found[1] + 1, found[2]),
        Trimmed(line, found[3] + 1, found[4]), Trimmed(line, found[4] + 1, found[5])};
}

std::string_view TextAt(std::string_view line, const Place& place)
{
    return line.substr(place.begin, place.end - place.begin);
}

// Whether the reader takes both texts for the same value: `spelled` a plain number.
bool SameValue(std::string_view spelled, std::string_view written)
{
    return TextNumbers::ReadReal(spelled).has_value()
        && std::bit_cast<uint64_t>(TextNumbers::ParseReal(spelled)) == std::bit_cast<uint64_t>(TextNumbers::ParseReal(written));
}

bool AnyDecimalPoint(const std::array<std::string_view, 4>& texts)
{
    for (std::string_view text : texts) {
        if (text.find('.') != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace

namespace DbcSignalLine {

std::string KeepNumberSpellings(std::string_view before, std::string_view now)
{
    const std::optional<RealPlaces> old = FindReals(before);
    const std::optional<RealPlaces> written = FindReals(now);
    if (!old || !written)
        return std::string(now);
    std::array<std::string_view, 4> writtenTexts;
    std::array<std::string_view, 4> keptTexts;
    for (size_t i = 0; i < writtenTexts.size(); ++i) {
        writtenTexts[i] = TextAt(now, (*written)[i]);
        const std::string_view spelled = TextAt(before, (*old)[i]);
        keptTexts[i] = SameValue(spelled, writtenTexts[i]) ? spelled : writtenTexts[i];
    }
    if (AnyDecimalPoint(keptTexts) != AnyDecimalPoint(writtenTexts))
        return std::string(now);
    std::string line;
    line.reserve(now.size());
    size_t copied = 0;
    for (size_t i = 0; i < keptTexts.size(); ++i) {
        line.append(now.substr(copied, (*written)[i].begin - copied));
        line.append(keptTexts[i]);
        copied = (*written)[i].end;
    }
    line.append(now.substr(copied));
    return line;
}

} // namespace DbcSignalLine
