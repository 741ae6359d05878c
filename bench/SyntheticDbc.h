#pragma once

#include <string>

// The DBC text of a made-up vehicle network of `messageCount` messages, shaped like
// the databases users open: ~20 nodes, 4 to 20 signals per message in Intel and
// Motorola byte order, some multiplexed messages, extra transmitters, comments,
// attribute definitions and values of every type, value descriptions and value
// tables. Signals never overlap and always fit their message, and every
// transmitter is a node of the BU_ list, so the text reads without error and the
// database check finds nothing. The same arguments always give the same text.
std::string GenerateDbc(int messageCount, unsigned seed);
