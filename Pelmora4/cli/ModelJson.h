#pragma once

#include <nlohmann/json.hpp>

class CDBCDataElementManager;
class CodePage;

// The model as JSON for scripts, with every text converted to UTF-8.
nlohmann::ordered_json ModelToJson(const CDBCDataElementManager& manager, const CodePage& encoding);
