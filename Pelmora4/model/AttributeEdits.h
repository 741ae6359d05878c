#pragma once

#include "ModelEdits.h"

#include <string_view>

class CDBCDataElementManager;
class CDBCElement;

// Attribute values set on the model's elements from text as a user types it, checked
// against their definition first, so that a refused value stores nothing.
namespace AttributeEdits {

using ModelEdits::Refusal;

// Sets the value of the attribute `name` that the element's kind (database, node,
// message, signal) defines. The text must be a value of the definition's type: INT a
// whole number, HEX a whole number (decimal or "0x..."), FLOAT a number, ENUM one of
// its labels (or the label's index, as DBC files write it), STRING any text; a number
// within the definition's range where it has one (a minimum and maximum of 0 give none).
Refusal SetValue(CDBCDataElementManager& manager, CDBCElement& element, std::string_view name,
    std::string_view text);

} // namespace AttributeEdits
