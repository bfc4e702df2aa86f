#!/usr/bin/env python3
"""The same figures as bench/auto_eval.sh gives for the engine's chooser, for uchardet and enca.

    bench/auto_eval_anchors.py RUNS WINDOWS WORK [MOST]

RUNS: the runs of text of bench/auto_eval_runs.py; of each language and length, MOST (default
300) with the extended letters off, an even sample with a fixed seed, each written in every code
page that has all its characters. WINDOWS: the binary windows auto_eval sampled ("LENGTH HEX"
lines). Each goes to a file of its own in WORK, and the detectors read them many at a time:
`uchardet FILE...` and `enca -L LANGUAGE -i FILE...` (Russian for the windows). A run is right
when its bytes, read in the encoding a detector names, are its text; a window is called Cyrillic
when so read it holds a Cyrillic letter. Prints a table of each.
"""

import codecs
import os
import random
import subprocess
import sys

LENGTHS = [5, 8, 12, 20, 40, 80, 160]
CODECS = ["cp866", "cp1251", "koi8_r", "koi8_u", "iso8859_5", "mac_cyrillic"]
ENCA_LANGUAGE = {"ru": "russian", "uk": "ukrainian"}


def codec_of(name):
    """Python's codec of a detector's answer, or None (unknown, ASCII, a name it lacks)."""
    name = name.strip().lower()
    if name in ("", "unknown", "ascii", "???", "us-ascii"):
        return None
    for candidate in (name, name.replace("-", "_"), name.replace("-", "")):
        try:
            return codecs.lookup(candidate).name
        except LookupError:
            pass
    return None


def detect(command, paths):
    """{path: codec or None}, the detector run on the files 400 at a time."""
    answers = {}
    for at in range(0, len(paths), 400):
        batch = paths[at:at + 400]
        out = subprocess.run(command + batch, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             check=False).stdout.decode("utf-8", "replace")
        for line in out.splitlines():
            path, _, name = line.rpartition(": ")
            answers[path] = codec_of(name)
    return answers


def read_as(data, codec):
    if codec is None:
        return None
    try:
        return data.decode(codec)
    except (UnicodeDecodeError, LookupError):
        return None


def main():
    runs_path, windows_path, work = sys.argv[1], sys.argv[2], sys.argv[3]
    most = int(sys.argv[4]) if len(sys.argv) > 4 else 300
    rng = random.Random(1)

    by_cell = {}
    for line in open(runs_path, encoding="utf-8"):
        head, text = line.rstrip("\n").split("\t", 1)
        language, extended, length = head.split()
        if extended == "0":
            by_cell.setdefault((language, int(length)), []).append(text)
    texts = []  # (language, length, path, truth)
    for (language, length), runs in sorted(by_cell.items()):
        if len(runs) > most:
            runs = rng.sample(runs, most)
        for i, text in enumerate(runs):
            for codec in CODECS:
                try:
                    data = text.encode(codec)
                except UnicodeEncodeError:
                    continue
                path = os.path.join(work, "t-%s-%d-%d-%s" % (language, length, i, codec))
                with open(path, "wb") as out:
                    out.write(data)
                texts.append((language, length, path, text))

    windows = []  # (length, path)
    for i, line in enumerate(open(windows_path)):
        length, data = line.split()
        path = os.path.join(work, "w-%s-%d" % (length, i))
        with open(path, "wb") as out:
            out.write(bytes.fromhex(data))
        windows.append((int(length), path))

    paths_by_language = {}
    for language, _, path, _ in texts:
        paths_by_language.setdefault(language, []).append(path)
    uchardet = detect(["uchardet"], [t[2] for t in texts] + [w[1] for w in windows])
    enca = {}
    for language, paths in paths_by_language.items():
        enca.update(detect(["enca", "-L", ENCA_LANGUAGE[language], "-i"], paths))
    enca.update(detect(["enca", "-L", "russian", "-i"], [w[1] for w in windows]))
    detectors = {"uchardet": uchardet, "enca": enca}

    for name, answers in detectors.items():
        print("%s: right text (runs)" % name)
        print("language " + " ".join("%d" % n for n in LENGTHS))
        for language in sorted(paths_by_language):
            cells = []
            for length in LENGTHS:
                cell = [(p, t) for l, n, p, t in texts if l == language and n == length]
                right = sum(read_as(open(p, "rb").read(), answers.get(p)) == t for p, t in cell)
                cells.append("%.1f%% (%d)" % (100.0 * right / len(cell), len(cell)) if cell
                             else "-")
            print(language + " " + " ".join(cells))
        print("%s: binary windows called Cyrillic" % name)
        cells = []
        for length in LENGTHS:
            cell = [p for n, p in windows if n == length]
            called = 0
            for p in cell:
                text = read_as(open(p, "rb").read(), answers.get(p))
                called += text is not None and any("\u0400" <= c <= "\u04ff" for c in text)
            cells.append("%.1f%% (%d)" % (100.0 * called / len(cell), len(cell)) if cell else "-")
        print(" ".join(cells))


if __name__ == "__main__":
    main()
