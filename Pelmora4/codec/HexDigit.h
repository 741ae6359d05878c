#pragma once

// The value of a hexadecimal digit (either case), or -1 for any other character: the
// candump reader and the payloads typed on the command line read hex alike.
inline int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
