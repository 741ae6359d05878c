#!/usr/bin/python3
"""Independent cross-check of our DBC reader against canmatrix.

Every .dbc file under the corpus folder is read twice: by `pelmora4-cli dump` (our
reader, printed as JSON) and by canmatrix, a Python DBC library written by others.
For files that both read, messages (id, name, length, transmitters, comment) and
signals (start bit, length, byte order, sign, factor, offset, minimum, maximum, unit,
receivers, multiplexing, comment, value descriptions) are compared after both sides
are brought to one convention (see `theirs_model` and `ours_model`).

Each difference is either explained by an entry of KNOWN_DIFFERENCES (a canmatrix
convention, a deliberate behaviour of our reader, or a reader fault the lead has been
told about) or printed as unexplained. Exit codes: 0 when every difference is known
and every file canmatrix reads is read here too (see REFUSED_ON_PURPOSE), 1 otherwise, 77 when the corpus folder or canmatrix is missing (CTest skips).

Run with the system interpreter, which has the Debian package python3-canmatrix:
    /usr/bin/python3 tests/crosscheck/crosscheck.py --cli BUILD/Pelmora4/cli/pelmora4-cli
"""

import argparse
import ast
import collections
import contextlib
import decimal
import difflib
import fnmatch
import io
import json
import logging
import math
import os
import re
import subprocess
import sys

SKIP = 77
VECTOR_NODE = "Vector__XXX"
EXTENDED_FLAG = 0x80000000


# ---------------------------------------------------------------------------
# Known, justified differences
# ---------------------------------------------------------------------------

class Known:
    """One explained difference: which files, which field, why (one sentence).

    Entries describe a situation rather than list files (the corpus here is not every
    file the program will meet), and each has a predicate that recognises exactly that
    situation in the file, so that an entry cannot hide a different fault.

    files:  glob patterns on the path relative to the corpus folder ("*" = any file)
    fields: glob patterns on the field name (message.id, signal.start_bit, ...)
    when:   optional predicate(diff, context) -> bool that narrows the entry to the
            exact situation it explains, so that the entry cannot hide other faults
    kind:   "canmatrix" (its conventions or limits), "deliberate" (our reader on
            purpose), "to fix in the reader" (a fault reported to the lead)
    why:    one sentence
    """

    def __init__(self, kind, files, fields, why, when=None):
        self.kind = kind
        self.files = files
        self.fields = fields
        self.why = why
        self.when = when
        self.hits = 0

    def matches(self, diff, context):
        if not any(fnmatch.fnmatchcase(diff.file, pattern) for pattern in self.files):
            return False
        if not any(fnmatch.fnmatchcase(diff.field, pattern) for pattern in self.fields):
            return False
        return self.when is None or bool(self.when(diff, context))


def is_refused_by_canmatrix(identifier):
    """canmatrix takes an identifier without bit 31 as a standard one and refuses it
    (ArbitrationIdOutOfRange) when it needs more than 11 bits."""
    return identifier is not None and not identifier & EXTENDED_FLAG and identifier > 0x7FF


def canmatrix_refused_message(diff, context):
    # The message itself: its BO_ line was skipped.
    if diff.field == "message.missing" and diff.theirs == "absent":
        identifier = diff.message["id"]
        return is_refused_by_canmatrix(identifier) and any(
            context.skipped(number) for number in context.message_line_numbers(identifier))
    # Its signals: canmatrix adds them to the message read before.
    if diff.field == "signal.missing" and diff.ours == "absent":
        return any(owner is not None and context.skipped(owner) and is_refused_by_canmatrix(context.message_lines[owner])
                   for number, owner, name in context.signal_lines if name == diff.signal_in_file)
    return False


def canmatrix_drops_identifier_bits(diff, context):
    return bool(diff.ours & 0x60000000) and diff.theirs == diff.ours & (EXTENDED_FLAG | 0x1FFFFFFF)


def canmatrix_skipped_negative_start_bit(diff, context):
    return diff.theirs == "absent" and any(
        context.skipped(number) and re.search(r":\s*-\d+\|", context.lines[number - 1])
        for number in context.signal_line_numbers(diff.message["id"], diff.signal_in_file))


def value_statement_not_on_one_line(diff, context):
    """canmatrix reads a VAL_ statement only when it ends with ';' on its first line."""
    if diff.theirs:
        return False
    start = re.compile(r"\s*VAL_\s+%d\s+%s\s" % (diff.message["id"], re.escape(diff.signal_in_file)))
    lines = [line for line in context.lines if start.match(line)]
    return bool(lines) and all(";" not in line for line in lines)


def identifier_defined_twice(diff, context):
    return context.id_count[diff.message["id"]] > 1


def multiplexer_mark_without_value(diff, context):
    """The SG_ line of the signal marks it "m" without a value, and canmatrix skipped it."""
    return diff.ours == "present" and diff.theirs == "absent" and any(
        context.skipped(number) and re.match(r"\s*SG_\s+\S+\s+m\s*:", context.lines[number - 1])
        for number in context.signal_line_numbers(diff.message["id"], diff.signal_in_file))


def extended_multiplexing(diff, context):
    return diff.ours[0] == "multiplexed" and diff.theirs == ("multiplexed+switch", diff.ours[1])


KNOWN_DIFFERENCES = [
    # --- canmatrix's conventions and limits -------------------------------------
    Known("canmatrix", ["*"], ["message.missing", "signal.missing"],
          "canmatrix refuses a BO_ identifier above 0x7FF without the extended bit 31, skips that line and "
          "adds the message's signals to the message before it; our reader keeps the identifier as written.",
          canmatrix_refused_message),
    Known("canmatrix", ["*"], ["message.id"],
          "canmatrix keeps 29 identifier bits and an extended flag, so bits 29 and 30 (as in the pseudo-message "
          "VECTOR__INDEPENDENT_SIG_MSG, 0xC0000000) are lost; our reader keeps the number as written.",
          canmatrix_drops_identifier_bits),
    Known("canmatrix", ["*"], ["signal.missing"],
          "canmatrix's SG_ pattern takes only unsigned start bits and skips the line; our reader keeps the "
          "signal and marks it out of range, for the check to report.",
          canmatrix_skipped_negative_start_bit),
    Known("canmatrix", ["*"], ["signal.value_descriptions"],
          "canmatrix reads VAL_ line by line and ignores a statement whose ';' is missing or on a later line; "
          "our reader takes the pairs up to the ';' or the next statement.",
          value_statement_not_on_one_line),
    Known("canmatrix", ["*"], ["signal.missing"],
          "canmatrix skips an SG_ line whose multiplexer mark is a bare 'm' without a value; our reader keeps the "
          "signal (as multiplexed with value 0), so nothing of the file is lost on saving.",
          multiplexer_mark_without_value),
    Known("canmatrix", ["*"], ["message.comment", "signal.comment", "signal.value_descriptions"],
          "When two messages share an identifier, canmatrix gives comments and value descriptions to the last "
          "of them and our reader to the first (the check reports the duplicate identifier).",
          identifier_defined_twice),
    # --- deliberate behaviour of our reader ---------------------------------------
    Known("deliberate", ["*"], ["signal.mux"],
          "Our model holds one multiplexing role per signal: an extended-multiplexing mark m<k>M reads as "
          "multiplexed with value k (the switch mark is only kept for saving), where canmatrix also makes "
          "the signal a switch.",
          extended_multiplexing),
]


# Every file canmatrix reads must read here too: our reader refuses only text it
# cannot understand (binary data, a statement whose syntax is broken) and reads the
# rest with reading notes. A corpus file canmatrix reads and we refuse on purpose is
# listed here, by its path relative to the corpus folder, with the reason; any other
# such file fails the cross-check.
REFUSED_ON_PURPOSE = {
    # "owner+repo/path/file.dbc": "why our reader refuses it",
}


# ---------------------------------------------------------------------------
# Reading both sides
# ---------------------------------------------------------------------------

def choose_encoding(data):
    """UTF-8 when the bytes decode as UTF-8, else Windows-1252 (names for iconv, Python)."""
    try:
        data.decode("utf-8")
        return "UTF-8", "utf-8"
    except UnicodeDecodeError:
        return "WINDOWS-1252", "cp1252"


def read_ours(cli, path, encoding):
    """Returns (model, None) or (None, reason)."""
    try:
        run = subprocess.run([cli, "dump", "--encoding", encoding, path], capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return None, "FAULT: our reader did not finish within 120 s"
    if run.returncode == 0:
        return json.loads(run.stdout.decode("utf-8")), None
    lines = [line for line in run.stderr.decode("utf-8", "replace").splitlines() if line.strip()]
    reason = lines[-1] if lines else ""
    if run.returncode != 2:
        # Anything but a clean refusal (a crash, an abort) is a fault of ours.
        return None, "FAULT: exit code %d: %s" % (run.returncode, reason)
    # Drop the path in front of "file:line: reason".
    if reason.startswith(path + ":"):
        reason = "line " + reason[len(path) + 1:]
    return None, reason


class CanmatrixRun:
    """canmatrix's model of one file and the lines it reported as unreadable."""

    def __init__(self, db, skipped_lines, error):
        self.db = db
        self.skipped_lines = skipped_lines  # texts of the lines it skipped, stripped
        self.error = error


def read_theirs(canmatrix_formats, path, encoding):
    # canmatrix prints "error with line no: N" and the line (as a bytes literal) for
    # every statement it cannot parse, and goes on without it. Its line number is not
    # reliable (the VAL_ and VAL_TABLE_ handlers reuse the counter), so the skipped
    # lines are kept by their text.
    printed = io.StringIO()
    try:
        with contextlib.redirect_stdout(printed):
            db = canmatrix_formats.loadp_flat(path, dbcImportEncoding=encoding)
    except Exception as error:  # noqa: BLE001 - any failure means canmatrix did not read it
        return CanmatrixRun(None, set(), "%s: %s" % (type(error).__name__, error))
    skipped = set()
    lines = printed.getvalue().splitlines()
    for index, line in enumerate(lines[:-1]):
        if re.match(r"error with line no: \d+$", line):
            try:
                text = ast.literal_eval(lines[index + 1])
            except (ValueError, SyntaxError):
                continue
            if isinstance(text, bytes):
                skipped.add(text.decode(encoding, "replace").strip())
    if db is None:
        return CanmatrixRun(None, set(), "canmatrix returned no database")
    return CanmatrixRun(db, skipped, None)


# ---------------------------------------------------------------------------
# One convention for both sides
# ---------------------------------------------------------------------------

def unescape_quotes(text):
    """canmatrix turns \\" inside texts into "; our model keeps the bytes as written."""
    return text.replace('\\"', '"')


def normalise_comment(text):
    """canmatrix reads comments line by line: it strips every line, drops empty lines
    and joins the rest with a line feed. Both sides get the same treatment."""
    if text is None:
        return ""
    lines = [line.strip() for line in text.replace("\r\n", "\n").replace("\r", "\n").split("\n")]
    return "\n".join(line for line in lines if line).strip()


def number(value):
    """A comparable number: float, with None for what JSON cannot hold (inf, NaN)."""
    if value is None:
        return None
    if isinstance(value, decimal.Decimal):
        value = float(value)
    value = float(value)
    return value if math.isfinite(value) else None


def value_key(value):
    """Value description keys as integers where they are whole numbers."""
    if isinstance(value, float) and value.is_integer():
        return int(value)
    return value


def descriptions_from_pairs(pairs):
    # canmatrix keeps value descriptions in a dictionary: a repeated value keeps the
    # position of its first entry and the text of its last.
    result = collections.OrderedDict()
    for value, text in pairs:
        result[value_key(value)] = text
    return result


def long_names(model):
    """The names canmatrix shows: it replaces message and signal names by the values of
    the attributes SystemMessageLongSymbol and SystemSignalLongSymbol (which hold names
    longer than 32 characters). Returns {message id: name} and {(message id, short name): name}."""
    messages = {}
    signals = {}
    for value in model.get("attribute_values", []):
        if value["name"] == "SystemMessageLongSymbol" and value["object"] == "message":
            messages[value["message_id"]] = value["value"]
        elif value["name"] == "SystemSignalLongSymbol" and value["object"] == "signal":
            signals[(value["message_id"], value["signal"])] = value["value"]
    return messages, signals


def transmitter_set(transmitters):
    return sorted(set(t for t in transmitters if t != VECTOR_NODE))


def ours_model(model):
    long_message_names, long_signal_names = long_names(model)
    messages = []
    for message in model["messages"]:
        signals = []
        renamed = set()
        for signal in message["signals"]:
            if signal["mux"] == "multiplexed":
                mux = ("multiplexed", signal["mux_value"])
            else:
                mux = (signal["mux"], None)
            name = signal["name"]
            key = (message["id"], name)
            # An attribute names the first signal of that name in the message.
            if key in long_signal_names and key not in renamed:
                renamed.add(key)
                name = long_signal_names[key]
            signals.append({
                "name": name,
                "file_name": signal["name"],
                "start_bit": signal["start_bit"],
                "length": signal["length"],
                "byte_order": signal["byte_order"],
                "signed": signal["signed"],
                "factor": number(signal["factor"]),
                "offset": number(signal["offset"]),
                "minimum": number(signal["minimum"]),
                "maximum": number(signal["maximum"]),
                "unit": signal["unit"],
                "receivers": sorted(set(r for r in signal["receivers"] if r != VECTOR_NODE)),
                "mux": mux,
                "comment": normalise_comment(unescape_quotes(signal["comment"])),
                "value_descriptions": descriptions_from_pairs(
                    (value, unescape_quotes(text)) for value, text in signal["value_descriptions"]),
            })
        messages.append({
            "id": message["id"],
            "name": long_message_names.get(message["id"], message["name"]),
            "dlc": message["dlc"],
            # Our model holds transmitters as relations: the owner comes first, the
            # others in node order, so only the owner's place is compared.
            "owner": message["transmitters"][0] if message["transmitters"] else None,
            "transmitters": transmitter_set(message["transmitters"]),
            "comment": normalise_comment(unescape_quotes(message["comment"])),
            "signals": signals,
        })
    return messages


def theirs_model(db):
    messages = []
    for frame in db.frames:
        signals = []
        for signal in frame.signals:
            if signal.is_multiplexer and signal.multiplex == "Multiplexor" and signal.mux_val is not None:
                # "m3M": multiplexed by another switch and a switch itself.
                mux = ("multiplexed+switch", signal.mux_val)
            elif signal.is_multiplexer:
                mux = ("switch", None)
            elif signal.multiplex is not None:
                mux = ("multiplexed", signal.mux_val)
            else:
                mux = ("plain", None)
            signals.append({
                "name": signal.name,
                "file_name": signal.name,
                # canmatrix keeps Motorola start bits as the most significant bit in
                # MSB0 numbering; get_startbit(bit_numbering=1) gives the DBC number.
                "start_bit": signal.get_startbit(bit_numbering=1),
                "length": signal.size,
                "byte_order": "intel" if signal.is_little_endian else "motorola",
                "signed": bool(signal.is_signed),
                "factor": number(signal.factor),
                "offset": number(signal.offset),
                "minimum": number(signal.min),
                "maximum": number(signal.max),
                "unit": signal.unit,
                # canmatrix drops the placeholder receiver Vector__XXX itself.
                "receivers": sorted(set(r for r in signal.receivers if r != VECTOR_NODE)),
                "mux": mux,
                "comment": normalise_comment(signal.comment),
                "value_descriptions": collections.OrderedDict(
                    (value_key(value), text) for value, text in signal.values.items()),
            })
        messages.append({
            # canmatrix keeps extended identifiers as a flag; DBC files set bit 31.
            "id": frame.arbitration_id.to_compound_integer(),
            "name": frame.name,
            "dlc": frame.size,
            # The transmitter of the BO_ line comes first (unless it was Vector__XXX,
            # which canmatrix drops), then those of BO_TX_BU_ in their order.
            # canmatrix keeps the blanks around the names of a BO_TX_BU_ list.
            "owner": frame.transmitters[0].strip() if frame.transmitters else None,
            "transmitters": transmitter_set(t.strip() for t in frame.transmitters),
            "comment": normalise_comment(frame.comment),
            "signals": signals,
        })
    return messages


# ---------------------------------------------------------------------------
# Comparison
# ---------------------------------------------------------------------------

class Difference:
    def __init__(self, file, message, signal, field, ours, theirs):
        self.file = file
        self.message = message  # the message as one side has it: {"id", "name", ...}
        self.signal = signal["name"] if signal else None  # None for a message field
        self.signal_in_file = signal["file_name"] if signal else None  # before long-name attributes
        self.field = field
        self.ours = ours
        self.theirs = theirs
        self.known = None

    def where(self):
        text = "%s | message %s (%s)" % (self.file, self.message["name"], self.message["id"])
        if self.signal is not None:
            text += " | signal %s" % self.signal
        return text

    def describe(self):
        return "%s | %s | ours %s | canmatrix %s" % (self.where(), self.field, shown(self.ours), shown(self.theirs))


def shown(value):
    if isinstance(value, collections.OrderedDict):
        value = dict(value)
    if isinstance(value, tuple):
        value = list(value)
    text = json.dumps(value, ensure_ascii=False, default=str)
    return text if len(text) <= 300 else text[:297] + "..."


def align(ours, theirs):
    """Pairs items of two lists by name, keeping file order; returns (a, b) pairs
    with None for an item only one side has."""
    matcher = difflib.SequenceMatcher(None, [o["name"] for o in ours], [t["name"] for t in theirs], autojunk=False)
    pairs = []
    for tag, i1, i2, j1, j2 in matcher.get_opcodes():
        if tag == "equal" or (tag == "replace" and i2 - i1 == j2 - j1):
            pairs.extend(zip(ours[i1:i2], theirs[j1:j2]))
        else:
            pairs.extend((o, None) for o in ours[i1:i2])
            pairs.extend((None, t) for t in theirs[j1:j2])
    return pairs


MESSAGE_FIELDS = ["id", "name", "dlc", "transmitters", "comment"]
SIGNAL_FIELDS = ["name", "start_bit", "length", "byte_order", "signed", "factor", "offset", "minimum", "maximum",
                 "unit", "receivers", "mux", "comment", "value_descriptions"]


def same(ours, theirs):
    # Numbers need no tolerance: both sides turn the same decimal text into the
    # nearest double (canmatrix through Decimal, ours with correct rounding), and the
    # JSON output of pelmora4-cli writes the shortest text that reads back exactly.
    return ours == theirs


def compare(file, ours, theirs):
    diffs = []
    for our_message, their_message in align(ours, theirs):
        message = our_message or their_message
        if their_message is None or our_message is None:
            diffs.append(Difference(file, message, None, "message.missing",
                                    "present" if our_message else "absent", "present" if their_message else "absent"))
            continue
        for field in MESSAGE_FIELDS:
            if not same(our_message[field], their_message[field]):
                diffs.append(Difference(file, our_message, None, "message." + field, our_message[field],
                                        their_message[field]))
        # The owner (the BO_ transmitter) must come first on both sides; canmatrix
        # cannot tell when the BO_ line named Vector__XXX, so that case is not compared.
        if (our_message["transmitters"] == their_message["transmitters"] and our_message["owner"] != VECTOR_NODE
                and our_message["owner"] != their_message["owner"]):
            diffs.append(Difference(file, our_message, None, "message.owner", our_message["owner"],
                                    their_message["owner"]))
        for our_signal, their_signal in align(our_message["signals"], their_message["signals"]):
            if their_signal is None or our_signal is None:
                diffs.append(Difference(file, our_message, our_signal or their_signal, "signal.missing",
                                        "present" if our_signal else "absent", "present" if their_signal else "absent"))
                continue
            for field in SIGNAL_FIELDS:
                if not same(our_signal[field], their_signal[field]):
                    diffs.append(Difference(file, our_message, our_signal, "signal." + field, our_signal[field],
                                            their_signal[field]))
    return diffs


# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

class FileContext:
    """What the predicates of KNOWN_DIFFERENCES may look at for one file: the lines
    of the file as canmatrix numbers them, where its messages and signals are, the
    lines canmatrix skipped, and our model."""

    def __init__(self, data, encoding, ours_raw, theirs_run):
        self.lines = data.decode(encoding, "replace").split("\n")
        self.theirs = theirs_run
        self.id_count = collections.Counter(message["id"] for message in ours_raw["messages"])
        self.message_lines = {}  # line number of a BO_ statement -> identifier
        self.signal_lines = []  # (line number, line number of its BO_ statement, signal name)
        current = None
        for number, line in enumerate(self.lines, 1):
            found = re.match(r"\s*BO_\s+(\d+)\s", line)
            if found:
                current = number
                self.message_lines[number] = int(found.group(1))
                continue
            found = re.match(r"\s*SG_\s+(\S+)", line)
            if found:
                self.signal_lines.append((number, current, found.group(1)))

    def skipped(self, number):
        return self.lines[number - 1].strip() in self.theirs.skipped_lines

    def message_line_numbers(self, identifier):
        return [number for number, value in self.message_lines.items() if value == identifier]

    def signal_line_numbers(self, identifier, name):
        return [number for number, owner, signal in self.signal_lines
                if signal == name and owner is not None and self.message_lines[owner] == identifier]


def find_files(corpus):
    found = []
    for folder, subfolders, names in os.walk(corpus):
        subfolders.sort()
        for name in sorted(names):
            if name.lower().endswith(".dbc"):
                found.append(os.path.join(folder, name))
    return sorted(found)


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
    logging.disable(logging.CRITICAL)  # canmatrix logs every format it cannot load
    try:
        import canmatrix.formats as canmatrix_formats
    except Exception as error:  # noqa: BLE001
        print("SKIP: canmatrix cannot be imported (%s); install python3-canmatrix and use /usr/bin/python3" % error)
        return SKIP
    if not os.access(arguments.cli, os.X_OK):
        print("error: %s is not an executable" % arguments.cli)
        return 1

    paths = find_files(corpus)
    if arguments.files:
        wanted = set(os.path.normpath(f) for f in arguments.files)
        paths = [p for p in paths if os.path.relpath(p, corpus) in wanted]
    if not paths:
        print("SKIP: no .dbc files under %s" % corpus)
        return SKIP

    compared = []
    only_ours = []
    only_theirs = []
    neither = []
    faults = []
    all_diffs = []
    for path in paths:
        relative = os.path.relpath(path, corpus)
        with open(path, "rb") as handle:
            data = handle.read()
        our_encoding, their_encoding = choose_encoding(data)
        ours_raw, our_reason = read_ours(arguments.cli, path, our_encoding)
        theirs = read_theirs(canmatrix_formats, path, their_encoding)
        if our_reason is not None and our_reason.startswith("FAULT"):
            faults.append((relative, our_reason))
        if ours_raw is None and theirs.db is None:
            neither.append((relative, our_reason, theirs.error))
            continue
        if theirs.db is None:
            only_ours.append((relative, theirs.error))
            continue
        if ours_raw is None:
            only_theirs.append((relative, our_reason))
            continue
        compared.append(relative)
        context = FileContext(data, their_encoding, ours_raw, theirs)
        for diff in compare(relative, ours_model(ours_raw), theirs_model(theirs.db)):
            for known in KNOWN_DIFFERENCES:
                if known.matches(diff, context):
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
    for relative, reason in faults:
        print("OUR READER FAILED BADLY: %s: %s" % (relative, reason))

    print()
    print("Files compared (both read): %d" % len(compared))
    print("Files only our reader reads: %d" % len(only_ours))
    for relative, reason in only_ours:
        print("    %s: canmatrix: %s" % (relative, reason))
    print("Files only canmatrix reads: %d" % len(only_theirs))
    for relative, reason in only_theirs:
        print("    %s: ours: %s" % (relative, reason))
    unexpected_refusals = [(relative, reason) for relative, reason in only_theirs
                           if relative not in REFUSED_ON_PURPOSE]
    for relative, reason in unexpected_refusals:
        print("REFUSED BUT CANMATRIX READS IT: %s: %s" % (relative, reason))
    print("Files neither reads: %d" % len(neither))
    for relative, our_reason, their_reason in neither:
        print("    %s: ours: %s; canmatrix: %s" % (relative, our_reason, their_reason))
    print("Differences: %d (%d unexplained)" % (len(all_diffs), len(unexplained)))
    by_kind = collections.Counter(d.known.kind if d.known else "UNEXPLAINED" for d in all_diffs)
    for kind, count in sorted(by_kind.items()):
        print("    %-22s %d" % (kind, count))
    by_field = collections.Counter(d.field for d in all_diffs)
    print("Differences by field:")
    for field, count in sorted(by_field.items()):
        print("    %-28s %d" % (field, count))
    print("Known differences by entry:")
    for known in KNOWN_DIFFERENCES:
        print("    %5d  %-20s %s" % (known.hits, known.kind, known.why[:100] + ("..." if len(known.why) > 100 else "")))
    unused = [k for k in KNOWN_DIFFERENCES if k.hits == 0]
    if unused and not arguments.files:
        print("Known-difference entries that matched nothing in this corpus: %d" % len(unused))
        for known in unused:
            print("    %s %s: %s" % (known.files, known.fields, known.why))
    return 1 if unexplained or faults or unexpected_refusals else 0


if __name__ == "__main__":
    sys.exit(main())
