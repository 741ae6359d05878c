/*
 * Collects the paths of the DBC files below a folder, subfolders included.
 */
#include "CorpusFiles.h"

#include <algorithm>
#include <cctype>
#include <string>

std::vector<std::filesystem::path> CorpusFiles(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(root))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && extension == ".dbc")
            files.push_back(entry.path());
    }
    // The directory iterator promises no order; sorting gives the same sequence on each run over
    // the same files.
    std::sort(files.begin(), files.end());
    return files;
}
