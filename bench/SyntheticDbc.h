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

// The text of the reference database: the file PELMORA_BIG_DBC names (tools/bench.sh
// writes it), else a generated one of 3,000 messages. Read once.
const std::string& ReferenceDbcText();

// Shapes that defeat linear look-ups in a reader, each of about `count` statements:
// one message with `count` signals and a comment on each; `count / 50` signal
// attribute definitions with `count` values; a chain of `count` extended multiplexing
// statements over the signals of one message.
enum class HardShape { OneMessageManySignals, ManyAttributeDefinitions, LongMultiplexChain };
std::string GenerateHardShape(HardShape shape, int count);
