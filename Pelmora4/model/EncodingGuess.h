#pragma once

#include <string>
#include <string_view>

// Which encoding a DBC file's texts are read in. A file that is valid UTF-8 (plain
// ASCII included) is read as UTF-8; any other file in the code page the user
// configured, by default the locale's one, or, where the locale gives UTF-8 (which such
// a file is not), the code page DBC files of that region are usually written in.
namespace EncodingGuess {

bool IsValidUtf8(std::string_view bytes);
// The code page for files that are not UTF-8: `localeEncoding` unless it is UTF-8 (or
// empty); then GBK for a Chinese locale (`localeName` "zh..."), else WINDOWS-1252.
std::string DefaultCodePage(const std::string& localeEncoding, const std::string& localeName);
// "UTF-8" for valid UTF-8, else `codePage`.
std::string ForFile(std::string_view bytes, const std::string& codePage);

} // namespace EncodingGuess
