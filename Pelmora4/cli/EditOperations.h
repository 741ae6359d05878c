#pragma once

#include "CliArguments.h"

#include <span>
#include <string>
#include <string_view>

class CDBCDataElementManager;
class CodePage;

// The operations of "pelmora4-cli edit" (--rename, --delete, --set, --add-node ...):
// each is applied to the model through the model's own checked edit operations, the
// ones the program's editors use, so that the tool refuses what the program refuses.
namespace EditOperations {

// The operation options with the number of values each takes.
std::span<const CliArguments::OptionSpec> Options();
bool IsOperation(std::string_view optionName);

// Applies one operation. Texts from the arguments (UTF-8) are converted into the
// file's encoding first. False, with the reason in UTF-8, when it is refused; the model
// may then hold earlier operations' changes (the caller writes nothing).
bool Apply(CDBCDataElementManager& manager, const CodePage& encoding, const CliArguments::Option& operation,
    std::string* error);

} // namespace EditOperations
