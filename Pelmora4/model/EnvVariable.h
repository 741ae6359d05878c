#pragma once

#include "OriginTag.h"

#include "AttrRecord.h"
#include "ValueDescription.h"

#include <cstdint>
#include <string>
#include <vector>

// An environment variable (DBC "EV_") with its value descriptions.
struct EnvVariable {
    int32_t m_envId = 0;
    std::string m_name;
    int32_t m_envType = 0;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    std::string m_unit;
    double m_initialValue = 0.0;
    std::string m_accessType;
    std::string m_accessNodes;
    ValueDescriptionList m_valueDescs;
    std::string m_comment;                   // "CM_ EV_"
    AttrValueList m_attrValues; // "BA_ ... EV_", indices into m_envAttrDefs
    OriginTag m_origin;

    bool operator==(const EnvVariable&) const = default;
};
