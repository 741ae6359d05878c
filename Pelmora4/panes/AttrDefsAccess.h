#pragma once

#include "model/CDBCDataElementManager.h"
#include "model/CDBCElement.h"
#include "model/ModelEdits.h"

#include <vector>

// The attribute definition list of an element kind (bus, node, message, signal), or
// none for other kinds.
inline std::vector<AttrRecord>* AttrDefsOfKind(CDBCDataElementManager* manager, int kind)
{
    return manager ? ModelEdits::AttrDefinitions(*manager, kind) : nullptr;
}

// Every element of a kind: the bus alone for the bus kind.
inline std::vector<CDBCElement*> ElementsOfKind(CDBCDataElementManager* manager, int kind)
{
    return manager ? ModelEdits::ElementsOfKind(*manager, kind) : std::vector<CDBCElement*>{};
}
