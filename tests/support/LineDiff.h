#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

// The lines of a text, split after each line feed, without it (a carriage return stays).
std::vector<std::string> SplitLines(std::string_view text);

// How one text's lines became another's: the lines of the first that went or changed
// (numbered from 1) and the lines of the second that are new, in order. A shortest
// edit script, so a line that stayed is never counted.
struct LineDiff {
    std::set<int> removed;
    std::vector<std::string> added;
};
LineDiff DiffLines(std::string_view before, std::string_view after);

// "line N: <before> / <after>" for the first line that differs, for failure messages.
std::string FirstDifferingLine(std::string_view before, std::string_view after);
