#pragma once

#include "dbcfile/DatabaseCheck.h"

#include <vector>

class CDBCDataElementManager;

// Shows the database check's findings in the diagram: nodes with a shared name and
// messages with a shared identifier or a bad length are drawn flagged. The flags of an
// earlier check are cleared first, so a repaired element is drawn normally again (the
// signals' overlap flags are recomputed by the check itself).
void ShowCheckMarks(CDBCDataElementManager& manager, const std::vector<CheckFinding>& findings);
