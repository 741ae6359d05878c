#pragma once

#include <string>
#include <vector>

class CDBCElement;

// Where a statement the model does not interpret is written back, in the usual
// order of a DBC file. "After" positions follow the statements the model writes.
enum class DbcSection : int {
    AfterNodes,
    AfterValueTables,
    AfterMessages,
    AfterTransmitters,
    AfterEnvironmentVariables,
    EnvironmentVariableData,
    SignalTypes,
    AfterComments,
    AfterAttributeDefinitions,
    AfterAttributeDefaults,
    AfterAttributeValues,
    AfterValueDescriptions,
    Categories,
    SignalTypeReferences,
    SignalGroups,
    AfterValueTypes,
    ExtendedMultiplexing,
    // Lines that are no DBC statement (comment lines, unknown words): at the end,
    // always, so that where they go never depends on what else the file holds.
    Trailing,
};

// A statement of the file that the model does not interpret (signal groups,
// relation attributes, extended multiplexing, comment lines...), kept byte for
// byte so that saving loses nothing.
struct KeptStatement {
    DbcSection m_section = DbcSection::AfterNodes;
    std::string m_text; // from its keyword to its end, without the final line end
    // Elements the statement names; deleting one of them drops the statement, so a
    // saved file never refers to an element that is gone.
    std::vector<const CDBCElement*> m_refs;

    bool operator==(const KeptStatement&) const = default;
};
