#pragma once

#include <string>
#include <string_view>

class CodePage;

// How the comparison reads the texts and numbers of a model.
namespace ComparedText {

// The model's bytes as UTF-8 in the file's encoding (null: UTF-8 already). ASCII, the
// bulk of any file, is the same in every encoding the program reads and is not converted.
std::string Unicode(std::string_view bytes, const CodePage* encoding);
// A statement as its tokens with one space between them, so that only spacing and line
// ends between tokens differ in nothing: a quoted text is one token (its inside as
// written), a run of letters, digits, '_', '.' is one, any other character one more.
std::string Tokens(std::string_view statement);
// A number as people read it: the shortest text that reads back to the same value.
std::string Number(double value);
bool SameNumber(double a, double b);

} // namespace ComparedText
