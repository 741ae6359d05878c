#pragma once

#include <filesystem>
#include <vector>

// The DBC files (".dbc" in any case) below `root`, sorted; none when it is no folder.
std::vector<std::filesystem::path> CorpusFiles(const std::filesystem::path& root);
