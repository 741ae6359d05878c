#pragma once

#include <QString>

class CDBCElement;
class TextCodec;

// What the element tree shows for an element: its text and the number of its image.
namespace ElementTreeText {
QString Text(const CDBCElement& element, const TextCodec& codec);
// 0 bus, 1 node, 2/4/9/10 message, 3/5 signal, 6/7/8 groups; -1 for other kinds.
int Image(const CDBCElement& element);
} // namespace ElementTreeText
