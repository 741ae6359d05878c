#!/usr/bin/python3
"""Independent cross-check of our frame codec against canmatrix's Frame.decode.

For every .dbc file under the corpus folder that both readers read, every message gets
random payloads of its length (a fixed seed, plus all zeros and all ones). Our side
decodes them in one process per file (`pelmora4-cli decode --batch`, a JSON line per
frame), canmatrix with Frame.decode. For every signal both decode, the raw values must
be equal and the physical values equal within 1e-9 of the size of the numbers they are
made of (raw x factor and offset: canmatrix computes with Decimal, we with doubles).
Signals that only one side decodes are differences too.

Each difference is explained by an entry of KNOWN_DIFFERENCES (a canmatrix fault or
convention, with the reason) or printed as unexplained. Exit codes: 0 when every
difference is known, 1 otherwise, 77 when the corpus folder or canmatrix is missing
(CTest skips).

Run with the system interpreter, which has the Debian package python3-canmatrix:
    /usr/bin/python3 tests/crosscheck/codec_crosscheck.py --cli BUILD/Pelmora4/cli/pelmora4-cli
"""

import argparse
import collections
import contextlib
import fnmatch
import io
import json
import logging
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import crosscheck  # noqa: E402  (the reader cross-check: encodings, corpus files, reading canmatrix)

SKIP = 77
PAYLOADS_PER_MESSAGE = 8
SEED = 20240611
RELATIVE_TOLERANCE = 1e-9


# ---------------------------------------------------------------------------
# Known, justified differences
# ---------------------------------------------------------------------------

class Known:
    """One explained difference: which files, which kind of difference, why, and a
    predicate that recognises exactly that situation, so an entry cannot hide another
    fault. kind: "canmatrix" (its faults or conventions) or "deliberate" (ours on purpose)."""

    def __init__(self, kind, files, fields, why, when):
        self.kind = kind
        self.files = files
        self.fields = fields
        self.why = why
        self.when = when
        self.hits = 0

    def matches(self, diff):
        return (any(fnmatch.fnmatchcase(diff.file, pattern) for pattern in self.files)
                and any(fnmatch.fnmatchcase(diff.field, pattern) for pattern in self.fields)
                and bool(self.when(diff)))


def refused_message_signal(diff):
    """canmatrix skips a BO_ line whose identifier it refuses (above 0x7FF without bit 31)
    and adds that message's signals to the message before it."""
    if diff.ours != "not decoded" or diff.theirs != "decoded":
        return False
    file_names = diff.context["file_names"]
    if diff.signal in file_names(diff.message):
        return False
    return any(crosscheck.is_refused_by_canmatrix(message["id"]) and diff.signal in file_names(message)
               for message in diff.context["model"]["messages"])


def frame_took_refused_signals(diff):
    """canmatrix's frame holds signals of a BO_ line it refused (see refused_message_signal)."""
    mine = set(diff.context["file_names"](diff.message))
    refused = set(name for message in diff.context["model"]["messages"]
                  if crosscheck.is_refused_by_canmatrix(message["id"]) for name in diff.context["file_names"](message))
    return any(signal.name not in mine and signal.name in refused for signal in diff.context["frame"].signals)


def fits(signal, length):
    """Whether a signal of our model lies within `length` bytes (DBC's bit numbering)."""
    start, size = signal["start_bit"], signal["length"]
    if start < 0 or size < 1:
        return False
    if signal["byte_order"] == "intel":
        return start + size <= length * 8
    return start // 8 * 8 + 7 - start % 8 + size - 1 < length * 8


def beyond_message_kept_from_decoding(diff):
    """The message has a signal (of any multiplexer value) that lies beyond its length."""
    return any(not fits(signal, diff.message["dlc"]) for signal in diff.message["signals"])


def signal_beyond_its_message(diff):
    return (diff.ours == TOO_SHORT and diff.theirs == "decoded"
            and len(diff.payload) == diff.message["dlc"])


def longer_than_64_bits(diff):
    signal = diff.context.get("theirs_signal")
    return diff.ours == UNUSABLE and signal is not None and signal.size > 64


def extended_multiplexing(diff):
    signal = diff.context.get("theirs_signal")
    return (diff.context["ours"]["extended_multiplexing_not_applied"] and signal is not None
            and (signal.mux_val is not None or signal.is_multiplexer or signal.multiplex is not None))


TOO_SHORT = "the payload is too short for it"
UNUSABLE = "its length is outside 1..64 bits or its start bit outside a 64-byte payload"

KNOWN_DIFFERENCES = [
    # --- canmatrix's faults and conventions ----------------------------------------
    Known("canmatrix", ["*"], ["signal.decoded"],
          "canmatrix skips a BO_ line whose identifier is above 0x7FF without the extended bit 31 and adds its "
          "signals to the message before it, so it decodes them in a frame they do not belong to.",
          refused_message_signal),
    Known("canmatrix", ["*"], ["frame.canmatrix_failed"],
          "canmatrix cannot decode a frame at all when the signals it added from a refused BO_ line (see above) "
          "lie beyond the message's length.",
          frame_took_refused_signals),
    Known("canmatrix", ["*"], ["frame.canmatrix_failed"],
          "canmatrix cannot decode a frame at all when one of its signals, of any multiplexer value, lies beyond "
          "the message's length (it reads an empty bit string); ours decodes the others and names that one as "
          "not in the payload.",
          beyond_message_kept_from_decoding),
    # --- ours on purpose ------------------------------------------------------------
    Known("deliberate", ["*"], ["signal.decoded"],
          "A signal that runs beyond its message's length is not decoded (the payload lacks its last bits); "
          "canmatrix decodes a big-endian one from the bits that are there.",
          signal_beyond_its_message),
    Known("deliberate", ["*"], ["signal.decoded"],
          "A signal longer than 64 bits is no CAN signal value and is not decoded; canmatrix reads it as one "
          "huge integer.",
          longer_than_64_bits),
    Known("deliberate", ["*"], ["signal.decoded"],
          "Extended multiplexing (SG_MUL_VAL_) is not applied and the result says so: multiplexed signals are "
          "chosen by their simple multiplexer value, where canmatrix follows the SG_MUL_VAL_ ranges and "
          "switches under switches.",
          extended_multiplexing),
]


# ---------------------------------------------------------------------------
# Both sides
# ---------------------------------------------------------------------------

class Difference:
    def __init__(self, file, message, signal, field, payload, ours, theirs, context=None):
        self.file = file
        self.message = message  # our message: {"id", "name", ...}
        self.signal = signal  # the signal's name, None for the whole frame
        self.field = field
        self.payload = payload
        self.ours = ours
        self.theirs = theirs
        self.context = context or {}  # what predicates may look at
        self.known = None

    def describe(self):
        where = "%s | message %s (%s)" % (self.file, self.message["name"], self.message["id"])
        if self.signal is not None:
            where += " | signal %s" % self.signal
        return "%s | payload %s | %s | ours %s | canmatrix %s" % (
            where, self.payload.hex().upper(), self.field, shown(self.ours), shown(self.theirs))


def shown(value):
    text = json.dumps(value, ensure_ascii=False, default=str)
    return text if len(text) <= 200 else text[:197] + "..."


def read_ours(cli, path, encoding):
    """Our model's messages (pelmora4-cli dump), or None."""
    run = subprocess.run([cli, "dump", "--encoding", encoding, path], capture_output=True, timeout=120)
    if run.returncode != 0:
        return None
    return json.loads(run.stdout.decode("utf-8"))


def decode_ours(cli, path, encoding, requests):
    """Decodes (message, payload) pairs in one process; a result per pair."""
    lines = "".join("%d/%s %s\n" % (message["id"], message["name"], payload.hex()) for message, payload in requests)
    run = subprocess.run([cli, "decode", "--encoding", encoding, path, "--batch", "-"],
                         input=lines.encode("utf-8"), capture_output=True, timeout=600)
    results = [json.loads(line) for line in run.stdout.decode("utf-8").splitlines()]
    if len(results) != len(requests):
        raise RuntimeError("%s: %d results for %d frames (exit %d): %s" % (
            path, len(results), len(requests), run.returncode, run.stderr.decode("utf-8", "replace")[-500:]))
    return results


def decode_theirs(frame, payload):
    """{signal name: (raw, physical)} or the error canmatrix raised."""
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            decoded = frame.decode(bytearray(payload))
    except Exception as error:  # noqa: BLE001 - a failure is a result to compare
        return "%s: %s" % (type(error).__name__, error)
    return {name: (value.raw_value, value.phys_value) for name, value in decoded.items()}


def pair_frames(our_messages, db, long_message_names):
    """Our message for each canmatrix frame: by name (as canmatrix shows it), in file order."""
    by_name = collections.defaultdict(collections.deque)
    for message in our_messages:
        by_name[long_message_names.get(message["id"], message["name"])].append(message)
    pairs = []
    for frame in db.frames:
        if by_name[frame.name]:
            pairs.append((by_name[frame.name].popleft(), frame))
    return pairs


def same_raw(ours, theirs):
    if isinstance(theirs, float) or isinstance(ours, float):
        if ours is None:  # NaN or infinity: JSON null
            return theirs is not None and not math.isfinite(float(theirs))
        return float(ours) == float(theirs) or (math.isnan(float(ours)) and math.isnan(float(theirs)))
    return ours == theirs


def close_physical(ours, theirs, raw, factor, offset):
    theirs = float(theirs)
    if ours is None:
        return not math.isfinite(theirs)
    if not math.isfinite(theirs):
        return False
    try:
        scaled = abs(float(raw) * float(factor))
    except (OverflowError, ValueError, TypeError):
        scaled = 0.0
    size = max(abs(ours), abs(theirs), scaled if math.isfinite(scaled) else 0.0, abs(float(offset)))
    return abs(ours - theirs) <= RELATIVE_TOLERANCE * size


def compare_frame(file, message, frame, payload, ours, theirs, long_signal_names, model, counts):
    diffs = []

    def file_names(our_message):
        return [signal["name"] for signal in our_message["signals"]]

    context = {"frame": frame, "ours": ours, "model": model, "file_names": file_names}
    if "error" in ours:
        return [Difference(file, message, None, "frame.ours_failed", payload, ours["error"], "decoded", context)]
    if isinstance(theirs, str):
        return [Difference(file, message, None, "frame.canmatrix_failed", payload, "decoded", theirs, context)]
    their_signals = {signal.name: signal for signal in frame.signals}
    # canmatrix shows the long name of a SystemSignalLongSymbol attribute, which names the
    # first signal of that name in the message; it keeps one value per name, so names
    # that several signals of the message share are not compared.
    names_in_file = collections.Counter(file_names(message))
    shared = set(name for name, count in names_in_file.items() if count > 1)
    ours_by_name = {}
    for signal in ours["signals"]:
        if signal["name"] in shared:
            continue
        ours_by_name[long_signal_names.get((message["id"], signal["name"]), signal["name"])] = signal
    shared_long = set(long_signal_names.get((message["id"], name), name) for name in shared) | shared
    if shared:
        counts["signal values not compared (a name several signals of the message share)"] += 1
    theirs = {name: value for name, value in theirs.items() if name not in shared_long}
    not_decoded = {entry["name"]: entry["reason"] for entry in ours["not_decoded"]}
    for name in sorted(set(ours_by_name) | set(theirs)):
        signal_context = dict(context, theirs_signal=their_signals.get(name), not_decoded=not_decoded)
        if name not in theirs:
            diffs.append(Difference(file, message, name, "signal.decoded", payload, "decoded", "not decoded",
                                    signal_context))
            continue
        if name not in ours_by_name:
            diffs.append(Difference(file, message, name, "signal.decoded", payload,
                                    not_decoded.get(name, "not decoded"), "decoded", signal_context))
            continue
        mine = ours_by_name[name]
        raw, physical = theirs[name]
        if not same_raw(mine["raw"], raw):
            diffs.append(Difference(file, message, name, "signal.raw", payload, mine["raw"], raw, signal_context))
            continue
        their_signal = their_signals.get(name)
        factor = their_signal.factor if their_signal is not None else 1
        offset = their_signal.offset if their_signal is not None else 0
        if not close_physical(mine["physical"], physical, raw, factor, offset):
            diffs.append(Difference(file, message, name, "signal.physical", payload, mine["physical"],
                                    str(physical), signal_context))
    return diffs


def payloads_for(length, rng):
    payloads = [bytes(length), bytes([0xFF] * length)]
    payloads += [bytes(rng.getrandbits(8) for _ in range(length)) for _ in range(PAYLOADS_PER_MESSAGE)]
    return payloads


# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

def main():
    repository = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cli", required=True, help="path of pelmora4-cli")
    parser.add_argument("--corpus", default=os.path.join(repository, "..", "shared", "corpus"),
                        help="folder of DBC files (default ../shared/corpus next to the repository)")
    parser.add_argument("--verbose", action="store_true", help="also list the known differences")
    parser.add_argument("files", nargs="*", help="only these files (relative to the corpus folder)")
    arguments = parser.parse_args()

    corpus = os.path.abspath(arguments.corpus) if arguments.corpus else ""
    if not corpus or not os.path.isdir(corpus):
        print("SKIP: no corpus folder at %s" % (corpus or "(none given)"))
        return SKIP
    logging.disable(logging.CRITICAL)
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            import canmatrix.formats as canmatrix_formats
    except Exception as error:  # noqa: BLE001
        print("SKIP: canmatrix cannot be imported (%s); install python3-canmatrix and use /usr/bin/python3" % error)
        return SKIP
    if not os.access(arguments.cli, os.X_OK):
        print("error: %s is not an executable" % arguments.cli)
        return 1

    paths = crosscheck.find_files(corpus)
    if arguments.files:
        wanted = set(os.path.normpath(f) for f in arguments.files)
        paths = [p for p in paths if os.path.relpath(p, corpus) in wanted]
    if not paths:
        print("SKIP: no .dbc files under %s" % corpus)
        return SKIP

    rng = random.Random(SEED)
    all_diffs = []
    counts = collections.Counter()
    for path in paths:
        relative = os.path.relpath(path, corpus)
        with open(path, "rb") as handle:
            data = handle.read()
        our_encoding, their_encoding = crosscheck.choose_encoding(data)
        ours_model = read_ours(arguments.cli, path, our_encoding)
        theirs = crosscheck.read_theirs(canmatrix_formats, path, their_encoding)
        if ours_model is None or theirs.db is None:
            counts["files not read by both"] += 1
            continue
        counts["files"] += 1
        long_message_names, long_signal_names = crosscheck.long_names(ours_model)
        requests = []
        frames = []
        for message, frame in pair_frames(ours_model["messages"], theirs.db, long_message_names):
            if not 1 <= message["dlc"] <= 64 or frame.size != message["dlc"] or not frame.signals:
                counts["messages skipped (no signals, length 0 or beyond 64, or lengths differ)"] += 1
                continue
            counts["messages"] += 1
            for payload in payloads_for(message["dlc"], rng):
                requests.append((message, payload))
                frames.append(frame)
        if not requests:
            continue
        results = decode_ours(arguments.cli, path, our_encoding, requests)
        for (message, payload), frame, ours in zip(requests, frames, results):
            counts["frames"] += 1
            theirs_decoded = decode_theirs(frame, payload)
            if isinstance(theirs_decoded, dict):
                counts["signal values compared"] += len(set(theirs_decoded) & set(s["name"] for s in ours.get("signals", [])))
            for diff in compare_frame(relative, message, frame, payload, ours, theirs_decoded, long_signal_names,
                                      ours_model, counts):
                for known in KNOWN_DIFFERENCES:
                    if known.matches(diff):
                        diff.known = known
                        known.hits += 1
                        break
                all_diffs.append(diff)

    unexplained = [d for d in all_diffs if d.known is None]
    if arguments.verbose:
        for diff in all_diffs:
            if diff.known is not None:
                print("known (%s): %s\n    because %s" % (diff.known.kind, diff.describe(), diff.known.why))
    for diff in unexplained:
        print("UNEXPLAINED: " + diff.describe())
    print()
    for name in ["files", "messages", "frames", "signal values compared"]:
        print("%-28s %d" % (name.capitalize() + ":", counts[name]))
    for name, count in sorted(counts.items()):
        if name not in ("files", "messages", "frames", "signal values compared"):
            print("%s: %d" % (name.capitalize(), count))
    print("Differences: %d (%d unexplained)" % (len(all_diffs), len(unexplained)))
    by_field = collections.Counter(d.field for d in all_diffs)
    for field, count in sorted(by_field.items()):
        print("    %-28s %d" % (field, count))
    print("Known differences by entry:")
    for known in KNOWN_DIFFERENCES:
        print("    %5d  %-12s %s" % (known.hits, known.kind, known.why))
    return 1 if unexplained else 0


if __name__ == "__main__":
    sys.exit(main())
