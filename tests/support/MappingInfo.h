#pragma once

#include <string>
#include <string_view>

// The line of `field` ("Rss:", "VmFlags:", ...) that /proc/self/smaps gives for the
// mapping holding `address`; empty when there is none.
std::string MappingField(const void* address, std::string_view field);
