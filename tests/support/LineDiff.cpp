/*
 * Splits texts into lines and reports how two texts differ, either as a shortest edit script or as
 * the first differing line. Both reports use SplitLines, so their line numbers agree.
 */
#include "LineDiff.h"

#include <algorithm>

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A final line feed adds no empty line: "a" and "a\n" both give one line, and an empty text
    // gives none.
    while (start < text.size()) {
        size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, newline - start));
        start = newline + 1;
    }
    return lines;
}

// The greedy shortest-edit-script search over diagonals, remembering each round's
// furthest points so the script can be traced back.
LineDiff DiffLines(std::string_view before, std::string_view after)
{
    const std::vector<std::string> a = SplitLines(before);
    const std::vector<std::string> b = SplitLines(after);
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    const int max = n + m;
    // Holds the furthest x for each diagonal k = x - y, from -max - 1 to max + 1, so k - 1 and k +
    // 1 stay in bounds. The zero on diagonal 1 lets round 0 start at x = 0.
    std::vector<int> v(static_cast<size_t>(2 * max + 3), 0);
    auto at = [&](std::vector<int>& row, int k) -> int& { return row[static_cast<size_t>(k + max + 1)]; };
    std::vector<std::vector<int>> rounds;
    int found = -1;
    // Scripts this long only come from texts that have little in common: every line
    // counts as changed then, which is all a failure message needs.
    constexpr int kLongestScript = 3000;
    for (int d = 0; d <= std::min(max, kLongestScript) && found < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            // Moving down from k + 1 adds a line of `b`; moving right from k - 1 removes a line of
            // `a`.
            int x = (k == -d || (k != d && at(v, k - 1) < at(v, k + 1))) ? at(v, k + 1) : at(v, k - 1) + 1;
            int y = x - k;
            while (x < n && y < m && a[static_cast<size_t>(x)] == b[static_cast<size_t>(y)]) {
                ++x;
                ++y;
            }
            at(v, k) = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        rounds.push_back(v);
    }
    LineDiff diff;
    if (found < 0) {
        for (int i = 1; i <= n; ++i)
            diff.removed.insert(i);
        diff.added = b;
        return diff;
    }
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        std::vector<int>& previous = rounds[static_cast<size_t>(d - 1)];
        int k = x - y;
        bool down = k == -d || (k != d && at(previous, k - 1) < at(previous, k + 1));
        int previousK = down ? k + 1 : k - 1;
        int previousX = at(previous, previousK);
        int previousY = previousX - previousK;
        if (down)
            diff.added.push_back(b[static_cast<size_t>(previousY)]);
        else
            diff.removed.insert(previousX + 1);
        x = previousX;
        y = previousY;
    }
    // The trace runs from the end, so the added lines were gathered backwards.
    std::reverse(diff.added.begin(), diff.added.end());
    return diff;
}

std::string FirstDifferingLine(std::string_view before, std::string_view after)
{
    const std::vector<std::string> a = SplitLines(before);
    const std::vector<std::string> b = SplitLines(after);
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // The lines can all match while the sizes differ, when just one text ends in a line feed.
    if (i == a.size() && i == b.size())
        return before.size() == after.size() ? "no difference" : "differs after the last line";
    auto line = [i](const std::vector<std::string>& lines) {
        return i < lines.size() ? lines[i].substr(0, 160) : std::string("(end)");
    };
    return "line " + std::to_string(i + 1) + ": " + line(a) + " / " + line(b);
}
