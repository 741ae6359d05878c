#!/usr/bin/env python3
"""Write a candump log of random frames of a DBC file's messages, for the decode-log
benchmark: candump_log.py DBC OUT FRAMES
Each frame is of a random message of the file (the BO_ lines: standard identifiers as
3 hex digits, extended ones as 8; lengths above 8 bytes as CAN FD frames) with a random
payload of the message's length. The seed is fixed, so a file is made the same each time."""
import random
import re
import sys

dbc, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
messages = []
with open(dbc, "rb") as handle:
    for line in handle:
        found = re.match(rb"\s*BO_\s+(\d+)\s+\S+\s*:\s*(\d+)", line)
        if not found:
            continue
        identifier, length = int(found.group(1)), int(found.group(2))
        if identifier & 0x80000000 and identifier & 0x1FFFFFFF == identifier & 0x7FFFFFFF:
            text = "%08X" % (identifier & 0x1FFFFFFF)
        elif identifier <= 0x7FF:
            text = "%03X" % identifier
        else:
            continue  # no frame on a bus has that identifier
        if 0 < length <= 64:
            messages.append((text, length))
rng = random.Random(1436509052)
time = 1436509052.0
with open(out, "w") as handle:
    lines = []
    for _ in range(count):
        text, length = rng.choice(messages)
        time += 0.000137
        data = rng.getrandbits(8 * length).to_bytes(length, "little").hex().upper()
        separator = "##0" if length > 8 else "#"
        lines.append("(%.6f) can0 %s%s%s\n" % (time, text, separator, data))
        if len(lines) == 10000:
            handle.writelines(lines)
            lines = []
    handle.writelines(lines)
