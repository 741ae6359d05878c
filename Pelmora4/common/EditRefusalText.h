#pragma once

#include "model/ModelEdits.h"

#include <QString>

// The user's words for a refused edit of the model; `subject` is what was typed.
QString EditRefusalText(ModelEdits::Refusal refusal, const QString& subject);
