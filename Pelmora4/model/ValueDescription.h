#pragma once

#include "CompactVector.h"
#include "OriginTag.h"

#include <string>
#include <vector>

// One entry of a signal's or environment variable's value descriptions (DBC "VAL_").
// The value is kept as a double although DBC writes integers.
struct ValueDescription {
    double m_rawValue = 0.0;
    std::string m_description;

    bool operator==(const ValueDescription&) const = default;
};

// The value descriptions of a signal or an environment variable (most have none).
using ValueDescriptionList = CompactVector<ValueDescription>;

// A named value table (DBC "VAL_TABLE_").
struct ValueTable {
    std::string m_name;
    std::vector<ValueDescription> m_entries;
    OriginTag m_origin;

    bool operator==(const ValueTable&) const = default;
};
