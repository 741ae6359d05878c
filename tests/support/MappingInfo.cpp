/*
 * Reads the process's own smaps text line by line, remembers whether the latest range line held
 * the address, and returns the first line below it that begins with the field.
 */
#include "MappingInfo.h"

#include <cstdint>
#include <fstream>
#include <sstream>

std::string MappingField(const void* address, std::string_view field)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        // A mapping's first line: "from-to perms offset ...", the others "Name: value".
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        // A value line has its first colon before its first space, a range line after it.
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind(field, 0) == 0)
            return line;
    }
    return {};
}
