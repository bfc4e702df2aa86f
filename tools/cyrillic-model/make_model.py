#!/usr/bin/env python3
"""Makes the model that chooses a run's Cyrillic code page: engine/cyrillic_model_table.inc.

    tools/cyrillic-model/make_model.py [--repo DIR] [--pinned]

Fetches Debian packages with `apt-get download` into a temporary directory, unpacks them with
`dpkg-deb -x` and counts:

  * per language (Russian, Ukrainian), from the translations of LibreOffice and Firefox: the
    pairs of case-folded letters, the pairs of character shapes (capital, small letter, Latin,
    digit, space, punctuation, ...) and the ASCII characters within their shapes;
  * the background: the bytes of the high-bit runs in the machine code and tables of a few
    permissively licensed libraries and programs, as byte-class pairs.

Every count is smoothed and written as a cost, -log2 of the probability in 1/32 bit. A tenth
of the strings is kept out of the counts to set the temperature that turns cost differences
into a confidence. Beside the table, engine/cyrillic_model_table.txt names each package, its
version and licence. --pinned fetches the versions that file names instead of the current ones.
The same packages give the same bytes. Standard library only.
"""

import argparse
import io
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

TEXT_PACKAGES = [
    ("libreoffice-l10n-ru", "ru"),
    ("libreoffice-l10n-uk", "uk"),
    ("firefox-esr-l10n-ru", "ru"),
    ("firefox-esr-l10n-uk", "uk"),
]
# Libraries and programs that are no part of a usual installation, so the binaries the
# thresholds are set and checked on are others.
BINARY_PACKAGES = [
    "lua5.4",
    "libluajit-5.1-2",
    "libtomcrypt1",
    "libtommath1",
    "libzopfli1",
    "libglfw3",
    "libbox2d2",
    "libcmark0.30.2",
    "libmujs2",
    "libpugixml1v5",
]
LANGUAGES = ["ru", "uk"]
CODECS = ["cp866", "cp1251", "koi8_r", "koi8_u", "iso8859_5", "mac_cyrillic"]
SCALE = 32  # costs in 1/32 bit
MAX_COST = 65535
RUN_LENGTHS = [5, 8, 12, 20, 40, 80, 160]

BASIC_LOWER = "абвгдежзийклмнопрстуфхцчшщъыьэюя"
EXTENDED_LOWER = "ёєіїґў"
EXTENDED_UPPER = "ЁЄІЇҐЎ"
LETTERS = BASIC_LOWER + EXTENDED_LOWER  # case-folded letters, in their index order
LETTER_INDEX = {c: i for i, c in enumerate(LETTERS)}
for i, c in enumerate(BASIC_LOWER.upper() + EXTENDED_UPPER):
    LETTER_INDEX[c] = i
GAP = len(LETTERS)  # the letter context after a character that is no letter
START = GAP + 1  # ... and at a run's start
END = len(LETTERS)  # after a letter, a character that is no letter
NUMERO = "№"

# Character shapes; SHAPE_START is the context at a run's start.
(CYR_UPPER, CYR_LOWER, LAT_UPPER, LAT_LOWER, DIGIT, SPACE, PUNCT, BRACKET, OTHER,
 NUMERO_SHAPE) = range(10)
SHAPES = 10
SHAPE_START = SHAPES
SHAPE_NAMES = ["Cyrillic capital", "Cyrillic small", "Latin capital", "Latin small", "digit",
               "space or tab", "stop . , : ; ! ?", "bracket or quote", "other ASCII", "numero"]
# The ASCII characters of runs, TAB and 0x20-0x7E, and their index in the symbol table.
ASCII_CHARS = "\t" + "".join(chr(b) for b in range(0x20, 0x7F))
ASCII_INDEX = {c: i for i, c in enumerate(ASCII_CHARS)}

# The background's byte classes, of the byte before: the ASCII shapes (0 and 1, the Cyrillic
# ones, stay empty), then one for each eight high bytes 0x80-0x87, ..., 0xF8-0xFF.
BYTE_CLASSES = 9 + 16
BYTE_CLASS_START = BYTE_CLASSES
BYTE_SCALE = 8  # the background's costs, in 1/8 bit in a byte each
BACKOFF = 16  # how many counts of the bytes' overall frequencies each row of pairs gets


def shape_of(c):
    if c in ASCII_INDEX:
        if "A" <= c <= "Z":
            return LAT_UPPER
        if "a" <= c <= "z":
            return LAT_LOWER
        if "0" <= c <= "9":
            return DIGIT
        if c in " \t":
            return SPACE
        if c in ".,:;!?":
            return PUNCT
        if c in "\"'()[]{}<>":
            return BRACKET
        return OTHER
    if c == NUMERO:
        return NUMERO_SHAPE
    if c in LETTER_INDEX:
        return CYR_LOWER if c == c.lower() else CYR_UPPER
    return None


def is_model_char(c, extended=True):
    if c in ASCII_INDEX or "\u0410" <= c <= "\u044f":
        return True
    return extended and (c in EXTENDED_LOWER or c in EXTENDED_UPPER or c == NUMERO)


def byte_class(b):
    if b >= 0x80:
        return 9 + ((b - 0x80) >> 3)
    return shape_of(chr(b))


def run(cmd, cwd=None):
    return subprocess.run(cmd, cwd=cwd, check=True, stdout=subprocess.PIPE).stdout.decode()


def fetch(packages, pins, work):
    """Downloads and unpacks each package; returns {name: (root, version, licence)}."""
    got = {}
    for name in packages:
        wanted = name + ("=" + pins[name] if name in pins else "")
        # As root the download goes unsandboxed (apt warns unless told).
        run(["apt-get", "download", "-q", "-o", "APT::Sandbox::User=root", wanted], cwd=work)
        debs = sorted(f for f in os.listdir(work) if f.startswith(name + "_") and f.endswith(".deb"))
        if len(debs) != 1:
            sys.exit("expected one .deb of %s, found %s" % (name, debs))
        deb = os.path.join(work, debs[0])
        version = run(["dpkg-deb", "-f", deb, "Version"]).strip()
        root = os.path.join(work, "x-" + name)
        run(["dpkg-deb", "-x", deb, root])
        got[name] = (root, version, licence_of(root, name))
    return got


def licence_of(root, name):
    """The licence of `Files: *` in the package's machine-readable copyright file."""
    path = os.path.join(root, "usr/share/doc", name, "copyright")
    if not os.path.exists(path):
        # A library package may keep its documents under its source's name.
        docs = os.path.join(root, "usr/share/doc")
        names = sorted(os.listdir(docs)) if os.path.isdir(docs) else []
        path = os.path.join(docs, names[0], "copyright") if names else path
    text = open(path, encoding="utf-8", errors="replace").read()
    for stanza in re.split(r"\n\s*\n", text):
        if re.search(r"^Files:\s*\*\s*$", stanza, re.M):
            found = re.search(r"^License:\s*(.+)$", stanza, re.M)
            if found:
                return found.group(1).strip()
    sys.exit("no licence for Files: * in " + path)


def mo_strings(data):
    """The translations of a gettext catalogue, its header left out."""
    magic = struct.unpack("<I", data[:4])[0]
    order = "<" if magic == 0x950412DE else ">"
    count, originals, translations = struct.unpack(order + "3I", data[8:20])
    out = []
    for i in range(count):
        olen, _ = struct.unpack(order + "2I", data[originals + 8 * i:originals + 8 * i + 8])
        tlen, toff = struct.unpack(order + "2I", data[translations + 8 * i:translations + 8 * i + 8])
        if olen == 0:
            continue
        for form in data[toff:toff + tlen].decode("utf-8", "replace").split("\0"):
            out.append(form)
    return out


def libreoffice_strings(root):
    out = []
    for folder, _, files in sorted(os.walk(root)):
        for f in sorted(files):
            if f.endswith(".mo"):
                # LibreOffice marks a menu's key with ~ inside the word.
                data = open(os.path.join(folder, f), "rb").read()
                out.extend(s.replace("~", "") for s in mo_strings(data))
    return out


def firefox_strings(root):
    out = []
    for folder, _, files in sorted(os.walk(root)):
        for f in sorted(files):
            if not f.endswith(".xpi"):
                continue
            with zipfile.ZipFile(os.path.join(folder, f)) as pack:
                for member in sorted(pack.namelist()):
                    if member.endswith((".ftl", ".properties")):
                        text = pack.read(member).decode("utf-8", "replace")
                        out.extend(fluent_values(text))
    return out


def fluent_values(text):
    """The values of Fluent and .properties files: what follows `=`, placeables cut out."""
    out = []
    for line in text.splitlines():
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        value = stripped.split("=", 1)[1] if "=" in stripped else stripped
        out.append(re.sub(r"\{[^{}]*\}", " ", value).strip())
    return out


def segments(text, extended=True):
    """The stretches of run characters in `text` that hold a Cyrillic letter."""
    current = []
    for c in text + "\n":
        if is_model_char(c, extended):
            current.append(c)
            continue
        if any(ch in LETTER_INDEX for ch in current):
            yield "".join(current)
        current = []


class TextCounts:
    def __init__(self):
        self.shape = [[0] * SHAPES for _ in range(SHAPES + 1)]
        self.letter = [[0] * (len(LETTERS) + 1) for _ in range(START + 1)]

    def add(self, segment, with_capitals):
        prev_shape, prev_letter = None, None
        for c in segment:
            shape = shape_of(c)
            letter = LETTER_INDEX.get(c)
            # A run may begin anywhere in a text: its first character is drawn from the
            # characters' frequencies.
            self.shape[SHAPE_START][shape] += 1
            if letter is not None:
                self.letter[START][letter] += 1
            if prev_shape is not None:
                self.shape[prev_shape][shape] += 1
                if letter is not None:
                    self.letter[GAP if prev_letter is None else prev_letter][letter] += 1
                elif prev_letter is not None:
                    self.letter[prev_letter][END] += 1
            prev_shape, prev_letter = shape, letter
        if prev_letter is not None:
            self.letter[prev_letter][END] += 1  # what ends a segment is no letter
        if with_capitals:
            # Old programs write many messages in capitals, which translations seldom do: the
            # shapes of one string in 16 are counted again as if in capitals (of 1 in 4, 8, 16
            # and 32, and none, 16 gave bench/auto_eval.sh the most right).
            prev_shape = None
            for c in segment.upper():
                shape = shape_of(c)
                self.shape[SHAPE_START][shape] += 1
                if prev_shape is not None:
                    self.shape[prev_shape][shape] += 1
                prev_shape = shape


def costs(row, smoothing):
    total = sum(row) + smoothing * len(row)
    return [min(MAX_COST, round(-math.log2((n + smoothing) / total) * SCALE)) for n in row]


def split_costs(row, groups, smoothing):
    """The costs of a row's entries, each within its own group of columns."""
    out = [0] * len(row)
    for group in groups:
        for i, cost in zip(group, costs([row[i] for i in group], smoothing)):
            out[i] = cost
    return out


CYRILLIC_SHAPES = [CYR_UPPER, CYR_LOWER]
OTHER_SHAPES = [s for s in range(SHAPES) if s not in CYRILLIC_SHAPES]


class Model:
    """The costs, as the chooser reads them.

    After a letter, whether a letter follows is the letter table's (its END column), and the
    shape table gives only which letter case, or which other shape; after anything else, the
    shape table gives the next character's shape and the letter table which letter.
    """

    def __init__(self, counts, symbols):
        self.shape, self.letter = {}, {}
        for l in LANGUAGES:
            rows = []
            for prev, row in enumerate(counts[l].shape):
                if prev in CYRILLIC_SHAPES:
                    rows.append(split_costs(row, [CYRILLIC_SHAPES, OTHER_SHAPES], 0.5))
                else:
                    rows.append(costs(row, 0.5))
            self.shape[l] = rows
            letters = list(range(len(LETTERS)))
            self.letter[l] = [split_costs(row, [letters + [END]] if prev < GAP else [letters], 0.5)
                              for prev, row in enumerate(counts[l].letter)]
        # Each ASCII character within its shape, shared by the languages.
        self.symbol = [0] * len(ASCII_CHARS)
        for shape in range(SHAPES):
            members = [i for i, c in enumerate(ASCII_CHARS) if shape_of(c) == shape]
            if members:
                for i, cost in zip(members, costs([symbols[i] for i in members], 0.5)):
                    self.symbol[i] = cost

    def text_cost(self, text, language):
        """The cost of the characters next to a letter or №; the rest is the same in every
        reading, and left to both models alike."""
        shape_costs, letter_costs = self.shape[language], self.letter[language]
        total, prev_shape, prev_letter, prev_high = 0, SHAPE_START, START, False
        for c in text:
            shape = shape_of(c)
            letter = LETTER_INDEX.get(c)
            high = c not in ASCII_INDEX
            if high or prev_high:
                total += shape_costs[prev_shape][shape]
                if letter is not None:
                    total += letter_costs[prev_letter][letter]
                else:
                    if prev_letter < GAP:
                        total += letter_costs[prev_letter][END]
                    if not high:
                        total += self.symbol[ASCII_INDEX[c]]
            prev_shape, prev_letter, prev_high = shape, GAP if letter is None else letter, high
        return total


def cut_runs(segment, length):
    """Runs of `length` characters cut from a segment end to end, each with a letter."""
    for at in range(0, len(segment) - length + 1, length):
        piece = segment[at:at + length]
        if any(c in LETTER_INDEX for c in piece):
            yield piece


def readings(run_text, codec):
    """The distinct texts the run's bytes in `codec` read as under each code page."""
    data = run_text.encode(codec)
    texts = set()
    for other in CODECS:
        text = data.decode(other, errors="replace")
        if all(is_model_char(c) for c in text):
            texts.add(text)
    return texts


def fit_temperature(model, held_out):
    """The temperature that gives the held-out runs' true readings their likeliest confidence."""
    margins = []  # per run: the cost differences of the other readings to the true one, in bits
    for language, strings in held_out:
        for s in strings:
            for segment in segments(s):
                for length in RUN_LENGTHS:
                    for piece in cut_runs(segment, length):
                        for codec in CODECS:
                            try:
                                texts = readings(piece, codec)
                            except UnicodeEncodeError:
                                continue
                            cost = {t: min(model.text_cost(t, l) for l in LANGUAGES) for t in texts}
                            truth = cost[piece]
                            margins.append([(cost[t] - truth) / SCALE for t in texts if t != piece])
    best = None
    for step in range(10, 301, 2):
        temperature = step / 100
        loss = 0.0
        for row in margins:
            loss += math.log1p(sum(2 ** min(60, -m / temperature) for m in row))
        if best is None or loss < best[0]:
            best = (loss, temperature)
    return best[1], len(margins)


class BinaryCounts:
    def __init__(self):
        self.pair = [[0] * 256 for _ in range(BYTE_CLASSES + 1)]  # [class before][byte]
        self.byte = [0] * 256
        # After a byte: [the same byte, the byte one above it, any other]; tables of bytes in
        # order are common in binaries, and read as alphabets.
        self.repeat = [[0, 0, 0] for _ in range(BYTE_CLASSES)]
        self.total = 0

    def add(self, run_bytes):
        prev = None
        for b in run_bytes:
            self.total += 1
            self.byte[b] += 1
            if prev is None:
                self.pair[BYTE_CLASS_START][b] += 1
            else:
                prev_cls = byte_class(prev)
                step = 0 if b == prev else 1 if b == prev + 1 else 2
                self.repeat[prev_cls][step] += 1
                if step == 2:
                    self.pair[prev_cls][b] += 1
            prev = b


def background_costs(binary, admitted):
    """The bytes after each class: the pairs' counts and BACKOFF counts spread as the bytes'
    overall frequencies, as costs in 1/BYTE_SCALE bit."""
    members = sorted(admitted)
    unigram_total = sum(binary.byte[b] + 0.5 for b in members)
    unigram = {b: (binary.byte[b] + 0.5) / unigram_total for b in members}
    rows = []
    for row in binary.pair:
        total = sum(row[b] for b in members) + BACKOFF
        out = [0] * 256
        for b in members:
            p = (row[b] + BACKOFF * unigram[b]) / total
            out[b] = min(255, round(-math.log2(p) * BYTE_SCALE))
        rows.append(out)
    return rows


def admitted_bytes():
    """The bytes that are run characters under some code page, extended letters included."""
    ok = set(ord(c) for c in ASCII_CHARS)
    for codec in CODECS:
        for b in range(0x80, 0x100):
            if is_model_char(bytes([b]).decode(codec, errors="replace")):
                ok.add(b)
    return ok


def high_bit_runs(data, admitted, longest=160):
    """The runs of admitted bytes, at least 5 long with a byte above 0x7F, at most `longest`."""
    start = None
    for i in range(len(data) + 1):
        if i < len(data) and data[i] in admitted:
            if start is None:
                start = i
            continue
        if start is not None and i - start >= 5:
            piece = data[start:i]
            if max(piece) >= 0x80:
                for at in range(0, len(piece), longest):
                    yield piece[at:at + longest]
        start = None


def binary_files(root):
    for folder, _, files in sorted(os.walk(root)):
        if "/usr/share" in folder:
            continue
        for f in sorted(files):
            path = os.path.join(folder, f)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as handle:
                if handle.read(4) == b"\x7fELF":
                    yield path


def c_array(values, per_line=16, indent="    "):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append(indent + " ".join("%d," % v for v in values[i:i + per_line]))
    return "\n".join(lines)


def c_table(rows, indent="    ", width=100):
    lines = []
    for row in rows:
        line = indent + "{"
        for i, v in enumerate(row):
            item = str(v) + (", " if i + 1 < len(row) else "},")
            if len(line) + len(item.rstrip()) > width:
                lines.append(line.rstrip())
                line = indent + " "
            line += item
        lines.append(line)
    return "\n".join(lines)


def write_table(path, model, background, binary_bytes, temperature, held_out_runs, sources,
                command):
    out = io.StringIO()
    w = out.write
    w("// Generated by tools/cyrillic-model/make_model.py: do not edit. Its sources, their\n")
    w("// versions and licences: cyrillic_model_table.txt beside this file.\n")
    w("//\n")
    w("// Costs are -log2 of a probability, in 1/%d bit.\n" % SCALE)
    w("//   text: %s\n" % ", ".join(n for n, _ in TEXT_PACKAGES[:2]))
    w("//         %s\n" % ", ".join(n for n, _ in TEXT_PACKAGES[2:]))
    w("//   binary: %s\n" % ", ".join(BINARY_PACKAGES[:5]))
    w("//           %s\n" % ", ".join(BINARY_PACKAGES[5:]))
    w("#pragma once\n\n#include <cstdint>\n\nnamespace tolvern::cyrillic_model {\n\n")
    w("inline constexpr int kCostScale = %d;\n" % SCALE)
    w("inline constexpr int kLanguages = %d;  // Russian, Ukrainian\n\n" % len(LANGUAGES))
    w("// Letters, case-folded, in this order: %s;\n" % LETTERS)
    w("// kGap: after a character that is no letter; kStart: at a run's start.\n")
    w("inline constexpr int kLetters = %d;\n" % len(LETTERS))
    w("inline constexpr int kGap = %d;\n" % GAP)
    w("inline constexpr int kStart = %d;\n" % START)
    w("inline constexpr int kEnd = %d;\n\n" % END)
    w("// Shapes:\n")
    for i, name in enumerate(SHAPE_NAMES):
        w("//   %d %s\n" % (i, name))
    w("// kShapeStart: at a run's start. After a letter, the costs of\n")
    w("// the letter shapes and of the others are each within their group: whether a letter\n")
    w("// follows is kLetterCost's kEnd.\n")
    w("inline constexpr int kShapes = %d;\n" % SHAPES)
    w("inline constexpr int kShapeStart = %d;\n\n" % SHAPE_START)
    w("// kShapeCost[language][previous shape][shape]\n")
    w("inline constexpr std::uint16_t kShapeCost[kLanguages][kShapes + 1][kShapes] = {\n")
    for l in LANGUAGES:
        w("  {\n" + c_table(model.shape[l]) + "\n  },\n")
    w("};\n\n")
    w("// kLetterCost[language][previous letter, kGap or kStart][letter, or kEnd: no letter]\n")
    w("inline constexpr std::uint16_t kLetterCost[kLanguages][kStart + 1][kLetters + 1] = {\n")
    for l in LANGUAGES:
        w("  {\n" + c_table(model.letter[l]) + "\n  },\n")
    w("};\n\n")
    w("// Each ASCII character of a run (TAB, then 0x20-0x7E) within its shape.\n")
    w("inline constexpr std::uint16_t kAsciiCost[%d] = {\n" % len(ASCII_CHARS))
    w(c_array(model.symbol) + "\n};\n\n")
    w("// The background, bytes of machine code and tables, %d bytes of high-bit runs. The\n"
      % binary_bytes)
    w("// classes of the byte before: 0-8 the ASCII shapes, 9-24 each eight bytes 0x80-0x87,\n")
    w("// ..., 0xF8-0xFF; kByteClassStart: at a run's start.\n")
    w("inline constexpr int kByteClasses = %d;\n" % BYTE_CLASSES)
    w("inline constexpr int kByteClassStart = %d;\n" % BYTE_CLASS_START)
    w("inline constexpr int kByteCostScale = %d;\n" % BYTE_SCALE)
    w("// kByteAfterClass[class before][byte], in 1/kByteCostScale bit, for a byte neither the\n")
    w("// one before it nor the one above that (0: never in a run).\n")
    w("inline constexpr std::uint8_t kByteAfterClass[kByteClasses + 1][256] = {\n")
    w("\n".join("  {\n" + c_array(row, 24, "    ") + "\n  }," for row in background["pair"]))
    w("\n};\n")
    w("// kStepCost[previous class]: [the same byte again, the byte one above it, another].\n")
    w("inline constexpr std::uint16_t kStepCost[kByteClasses][3] = {\n")
    w(c_table(background["repeat"], "  ") + "\n};\n\n")
    w("// Turns the cost differences of a run's readings, in bits, into a confidence: set on %d\n"
      % held_out_runs)
    w("// runs of the strings kept out of the counts.\n")
    w("inline constexpr float kTemperature = %.2ff;\n\n" % temperature)
    w("}  // namespace tolvern::cyrillic_model\n")
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(out.getvalue())

    notes = io.StringIO()
    n = notes.write
    n("The model behind --encoding auto (engine/cyrillic_model_table.inc), made by\n")
    n("tools/cyrillic-model/make_model.py from these Debian packages (package, version, licence):\n\n")
    n("Text, Russian and Ukrainian (the translations' strings):\n")
    for name, _ in TEXT_PACKAGES:
        n("  %s %s %s\n" % (name, sources[name][0], sources[name][1]))
    n("\nBackground, machine code and tables (the ELF files' high-bit runs):\n")
    for name in BINARY_PACKAGES:
        n("  %s %s %s\n" % (name, sources[name][0], sources[name][1]))
    n("\nThe table holds costs made from counts of letter, shape and byte pairs; no text of the\n")
    n("sources.\n")
    n("\nRegenerate (as root, or anyone allowed to run apt-get download), from the repository:\n\n")
    n("  %s\n" % command)
    n("\nThe same versions again: add --pinned. After a new table, set the chooser's thresholds\n")
    n("anew with bench/auto_eval.sh --tune (engine/code_page_guess.cpp says where they go).\n")
    with open(os.path.splitext(path)[0] + ".txt", "w", encoding="utf-8") as handle:
        handle.write(notes.getvalue())


def read_pins(path):
    pins = {}
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            parts = line.split()
            if len(parts) >= 3 and line.startswith("  ") and not line.startswith("   "):
                pins[parts[0]] = parts[1]
    return pins


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--repo", default=os.path.normpath(os.path.join(here, "../..")))
    parser.add_argument("--pinned", action="store_true",
                        help="fetch the versions engine/cyrillic_model_table.txt names")
    parser.add_argument("--temperature", type=float,
                        help="take this temperature instead of setting one (quicker trials)")
    args = parser.parse_args()
    table = os.path.join(args.repo, "engine/cyrillic_model_table.inc")
    pins = read_pins(os.path.splitext(table)[0] + ".txt") if args.pinned else {}

    with tempfile.TemporaryDirectory(prefix="cyrillic-model.") as work:
        packages = fetch([n for n, _ in TEXT_PACKAGES] + BINARY_PACKAGES, pins, work)

        counts = {l: TextCounts() for l in LANGUAGES}
        symbols = [0] * len(ASCII_CHARS)
        held_out = []
        for name, language in TEXT_PACKAGES:
            root = packages[name][0]
            strings = (libreoffice_strings(root) if name.startswith("libreoffice")
                       else firefox_strings(root))
            kept = []
            for i, s in enumerate(strings):
                if i % 10 == 9:
                    kept.append(s)
                    continue
                for segment in segments(s):
                    counts[language].add(segment, i % 16 == 0)
                    for c in segment:
                        if c in ASCII_INDEX:
                            symbols[ASCII_INDEX[c]] += 1
            held_out.append((language, kept))
        model = Model(counts, symbols)
        if args.temperature is None:
            temperature, held_out_runs = fit_temperature(model, held_out)
        else:
            temperature, held_out_runs = args.temperature, 0

        admitted = admitted_bytes()
        binary = BinaryCounts()
        for name in BINARY_PACKAGES:
            for path in binary_files(packages[name][0]):
                data = open(path, "rb").read()
                for piece in high_bit_runs(data, admitted):
                    binary.add(piece)
        background = {
            "pair": background_costs(binary, admitted),
            "repeat": [costs(row, 0.5) for row in binary.repeat],
        }

        sources = {name: (info[1], info[2]) for name, info in packages.items()}
        write_table(table, model, background, binary.total, temperature, held_out_runs, sources,
                    "tools/cyrillic-model/make_model.py")
    print("wrote %s (temperature %.2f from %d runs)" % (table, temperature, held_out_runs))


if __name__ == "__main__":
    main()
