#pragma once

#include <string>
#include <string_view>

// Appends one field of a CSV record as RFC 4180 writes it: in double quotes, with each
// quote doubled, when it holds a comma, a quote or a line break; else as it is.
inline void AppendCsvField(std::string& out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}
