#pragma once

#include "OriginTag.h"

#include <cstddef>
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

// An element a kept statement names. When the statement names it plainly (its name,
// or a message's identifier as the writer writes it), `m_length` bytes at `m_offset`
// of the statement's text hold that name, and saving writes the element's current
// name there, so a rename or a new identifier reaches the statement too. Other forms
// (length 0) leave the text as it is.
struct KeptReference {
    const CDBCElement* m_element = nullptr;
    size_t m_offset = 0;
    size_t m_length = 0;

    bool operator==(const KeptReference&) const = default;
};

// A statement of the file that the model does not interpret (signal groups,
// relation attributes, extended multiplexing, comment lines...), kept byte for
// byte so that saving loses nothing.
struct KeptStatement {
    DbcSection m_section = DbcSection::AfterNodes;
    std::string m_text; // from its keyword to its end, without the final line end
    // Elements the statement names, in text order; deleting one of them drops the
    // statement, so a saved file never refers to an element that is gone.
    std::vector<KeptReference> m_refs;
    OriginTag m_origin;

    bool operator==(const KeptStatement&) const = default;

    bool Names(const CDBCElement* element) const;
    // m_text with the current names and identifiers of the elements it names.
    std::string CurrentText() const;
    // How the statement names `element` now: a message's identifier, else its name.
    static std::string NameInStatements(const CDBCElement& element);
};
