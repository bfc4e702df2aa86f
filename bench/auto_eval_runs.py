#!/usr/bin/env python3
"""Cuts the held-out runs of text for bench/auto_eval.sh.

    bench/auto_eval_runs.py OUT [MOST]

Text the model was not made from: the system's message catalogues of ru and uk
(/usr/share/locale/LANG/LC_MESSAGES/*.mo) and the Russian manual pages (/usr/share/man/ru,
Debian's manpages-ru and the others' translations). Each string or line is split at every
character that is no run character (TAB, 0x20-0x7E, А-Я а-я, with the extended letters also
Ё ё Є є І і Ї ї Ґ ґ Ў ў №); the stretches with a Cyrillic letter are cut end to end into runs of
5, 8, 12, 20, 40, 80 and 160 characters, and the runs with a Cyrillic letter kept. At most MOST
(default 20000) runs of each language, setting and length, an even sample with a fixed seed.
Writes "LANG EXT LENGTH<TAB>TEXT" lines, EXT 1 for the extended letters on.
"""

import glob
import gzip
import random
import re
import struct
import sys

LENGTHS = [5, 8, 12, 20, 40, 80, 160]
EXTENDED = set("ЁёЄєІіЇїҐґЎў№")


def is_run_char(c, extended):
    return c == "\t" or " " <= c <= "~" or "\u0410" <= c <= "\u044f" or (extended and c in EXTENDED)


def is_letter(c):
    return "\u0400" <= c <= "\u04ff"


def mo_strings(path):
    data = open(path, "rb").read()
    order = "<" if struct.unpack("<I", data[:4])[0] == 0x950412DE else ">"
    count, originals, translations = struct.unpack(order + "3I", data[8:20])
    for i in range(count):
        olen, _ = struct.unpack(order + "2I", data[originals + 8 * i:originals + 8 * i + 8])
        tlen, toff = struct.unpack(order + "2I", data[translations + 8 * i:translations + 8 * i + 8])
        if olen:
            for form in data[toff:toff + tlen].decode("utf-8", "replace").split("\0"):
                yield from form.split("\n")


FONT = re.compile(r"\\f(\[[^\]]*\]|\(..|.)")
SPECIAL = re.compile(r"\\(\(..|\[[^\]]*\]|\*(\(..|\[[^\]]*\]|.))")
TEXT_MACROS = {"B", "I", "BR", "IR", "RB", "BI", "IB", "SH", "SS", "TP", "IP", "SM", "SB"}


def man_lines(path):
    """The text of a manual page's source, escapes and requests taken out."""
    for line in gzip.open(path, "rt", encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        if line.startswith((".", "'")):
            parts = line[1:].split(None, 1)
            if not parts or parts[0] not in TEXT_MACROS or len(parts) < 2:
                continue
            line = parts[1].replace('"', "")
        line = FONT.sub("", line)
        line = SPECIAL.sub(" ", line)
        line = line.replace("\\-", "-").replace("\\e", "\\").replace("\\ ", " ")
        line = re.sub(r"\\[&|^%c:]", "", line)
        yield line


def runs_of(line, extended):
    stretch = []
    for c in line + "\n":
        if is_run_char(c, extended):
            stretch.append(c)
            continue
        if any(is_letter(ch) for ch in stretch):
            text = "".join(stretch)
            for length in LENGTHS:
                for at in range(0, len(text) - length + 1, length):
                    piece = text[at:at + length]
                    if any(is_letter(ch) for ch in piece):
                        yield length, piece
        stretch = []


def main():
    out_path = sys.argv[1]
    most = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    sources = {
        "ru": [("mo", p) for p in sorted(glob.glob("/usr/share/locale/ru/LC_MESSAGES/*.mo"))]
        + [("man", p) for p in sorted(glob.glob("/usr/share/man/ru/man*/*.gz"))],
        "uk": [("mo", p) for p in sorted(glob.glob("/usr/share/locale/uk/LC_MESSAGES/*.mo"))],
    }
    rng = random.Random(1)
    with open(out_path, "w", encoding="utf-8") as out:
        for language, files in sources.items():
            for extended in (0, 1):
                by_length = {length: [] for length in LENGTHS}
                for kind, path in files:
                    lines = mo_strings(path) if kind == "mo" else man_lines(path)
                    for line in lines:
                        for length, piece in runs_of(line, extended):
                            by_length[length].append(piece)
                for length in LENGTHS:
                    runs = by_length[length]
                    if len(runs) > most:
                        runs = rng.sample(runs, most)
                    for piece in runs:
                        out.write("%s %d %d\t%s\n" % (language, extended, length, piece))
                print("%s extended=%d: %s" % (language, extended, ", ".join(
                    "%d: %d" % (n, len(by_length[n])) for n in LENGTHS)), file=sys.stderr)


if __name__ == "__main__":
    main()
