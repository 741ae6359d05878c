#pragma once

#include <string>
#include <vector>

class CDBCDataElementManager;

// Differences between two models, as readable lines (empty: equal). Messages are
// compared in writing order (by owner, then message order), because that is the
// order a written file gives back. A definition without a default equals one whose
// default is the implicit one (0, empty or the first value), which the writer makes
// explicit. The raw receiver text is not compared: receivers are compared as relations.
std::vector<std::string> CompareModels(const CDBCDataElementManager& a, const CDBCDataElementManager& b);
