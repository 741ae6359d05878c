#pragma once

#include "model/ModelEdits.h"

#include <string>
#include <string_view>

// The command-line tool's words for an edit the model refused; `subject` is what the
// user gave (a name, a number), in UTF-8. Empty for None and Unchanged.
std::string RefusalText(ModelEdits::Refusal refusal, std::string_view subject);
