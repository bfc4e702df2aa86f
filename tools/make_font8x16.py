#!/ usr / bin / env python3
""
            "Builds screen/font8x16.cpp, the 8x16 screen font, from a console font and our own glyphs.

            python3 tools /
            make_font8x16.py / usr / share / consolefonts / Uni2 -
        Fixed16.psf.gz >
    screen / font8x16.cpp

                 The letters,
    digits,
    punctuation and the few mathematical signs come from the PSF font(
        v1 or v2, gzipped or not ) through its Unicode table and are refitted to our cell layout :

    scanline 0 overline only(box drawing, blocks and the integral halves excepted) scanline
    1 top of brackets and the like scanlines 2..11 capitals,
    digits,
    ascenders; small letters on 5..11
    scanline 11        the underscore (and the baseline)
    scanlines 12..13   descenders (capitals' tails on 12 only)
    scanline 15        underline only

Shades, blocks and the box-drawing characters are generated, the latter from their arms, so
that every line meets its neighbour cell's line exactly. Our own symbols and icons are drawn
in tools/font/symbols.txt; tools/font/adjusted.txt holds hand-corrected fits of a few source
glyphs. The script checks the layout rules above and stops on a violation.

--preview FILE.png also writes a picture of the whole font (16 x 16 glyphs, enlarged).
"""

import argparse
import gzip
import hashlib
import struct
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
FONT_DIR = HERE / "font"

#-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -
#Reading the source font


def read_psf(path):
    """Returns (glyphs, unicode_to_glyph) of an 8x16 PSF font; glyphs are lists of 16 ints."""
    data = Path(path).read_bytes()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    umap = {}
    if data[:2] == b"\x36\x04":  # PSF 1
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        width, size, offset = 8, height, 4
        has_table = mode & 0x06
        pos = offset + count * size
        for index in range(count) if has_table else ():
            in_sequence = False
            while True:
                (u,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if u == 0xFFFF:
                    break
                if u == 0xFFFE:
                    in_sequence = True  # combining sequences are of no use here
                elif not in_sequence:
                    umap.setdefault(u, index)
    elif data[:4] == b"\x72\xb5\x4a\x86":  # PSF 2
        _, _, offset, flags, count, size, height, width = struct.unpack_from("<8I", data, 0)
        pos = offset + count * size
        for index in range(count) if flags & 1 else ():
            in_sequence = False
            while True:
                b = data[pos]
                if b == 0xFF:
                    pos += 1
                    break
                if b == 0xFE:
                    pos += 1
                    in_sequence = True
                    continue
                n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                ch = data[pos : pos + n].decode("utf-8")
                pos += n
                if not in_sequence:
                    umap.setdefault(ord(ch), index)
    else:
        sys.exit(f"{path}: not a PSF font")
    if width != 8 or height != 16:
        sys.exit(f"{path}: glyphs are {width}x{height}, need 8x16")
    if not umap:
        sys.exit(f"{path}: the font has no Unicode table")
    glyphs = [list(data[offset + i * size : offset + i * size + 16]) for i in range(count)]
    return glyphs, umap


def read_art(path):
    """Glyphs drawn as text: a line '0xNN description', then 16 lines of 8 '.' or '#'.
    Returns the glyphs and their descriptions by code."""
    glyphs, names, code, rows = {}, {}, None, []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.rstrip()
        if code is None:
            if not line or line.startswith("#"):
                continue
            try:
                code = int(line.split()[0], 16)
                names[code] = line.split(maxsplit=1)[1] if " " in line else ""
            except ValueError:
                sys.exit(f"{path}:{number}: expected a glyph code")
            rows = []
            continue
        if len(line) != 8 or set(line) - {".", "#"}:
            sys.exit(f"{path}:{number}: a glyph row is 8 characters of '.' and '#'")
        rows.append(int(line.replace(".", "0").replace("#", "1"), 2))
        if len(rows) == 16:
            if code in glyphs:
                sys.exit(f"{path}:{number}: glyph 0x{code:02X} drawn twice")
            glyphs[code], code = rows, None
    if code is not None:
        sys.exit(f"{path}: glyph 0x{code:02X} has fewer than 16 rows")
    return glyphs, names

#-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -
#Code page 866 with our own signs at 0xF0 - 0xF7, 0xF9 and 0xFA

OWN_SIGNS = {
    0xF0: "\u2261",  # ≡
    0xF1: "\u00b1",  # ±
    0xF2: "\u2265",  # ≥
    0xF3: "\u2264",  # ≤
    0xF4: "\u2320",  # ⌠
    0xF5: "\u2321",  # ⌡
    0xF6: "\u00f7",  # ÷
    0xF7: "\u2248",  # ≈
    0xF9: "\u2219",  # ∙ large middle dot
    0xFA: "\u00b7",  # · small middle dot
}


def unicode_of(code):
    return OWN_SIGNS.get(code) or bytes([code]).decode("cp866")

#-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -
#Refitting a source glyph to our scanlines
#
#The source font has capitals on 4..13, small letters on 6..13, ascenders from 3 and
#descenders on 14..15. Capitals move up by two scanlines; small letters lose one scanline
#of their x - height, preferably a repeated one, so that stems get shorter and bowls keep their
#shape.


def squeeze(rows, n):
    """Shortens a list of scanlines to n, dropping repeated rows nearest the middle first."""
    rows = list(rows)
    while len(rows) > n:
        middle = (len(rows) - 1) / 2
        repeats = [i for i in range(1, len(rows)) if rows[i] == rows[i - 1]]
        if repeats:
#Of two equally central repeats, drop the lower one : bowls above the middle
#(e, a) keep their height.
            i = min(repeats, key=lambda i: (abs(i - 0.5 - middle), -i))
            del rows[i]
        else:
            i = min(
                range(len(rows) - 1),
                key=lambda i: (bin(rows[i] ^ rows[i + 1]).count("1"), abs(i + 0.5 - middle)),
            )
            rows[i : i + 2] = [rows[i] | rows[i + 1]]
    return rows


def place(out, src, lo, hi, dst_lo, dst_hi, anchor):
    """Copies src[lo..hi] into out[dst_lo..dst_hi]; the anchored end stays put, blank rows at
    the other end are given up first, then the rest is squeezed."""
    seg = src[lo : hi + 1]
    room = dst_hi - dst_lo + 1
    if anchor == "bottom":
        while len(seg) > room and seg[0] == 0:
            seg.pop(0)
    else:
        while len(seg) > room and seg[-1] == 0:
            seg.pop()
    seg = squeeze(seg, room)
    start = dst_hi - len(seg) + 1 if anchor == "bottom" else dst_lo
    for k, row in enumerate(seg):
        out[start + k] |= row


def fit_capital(src, tail_to=12):
    """Capitals, digits and most punctuation: two scanlines up, kept within 1..11 above the
    baseline; what hangs below goes to 12 (capitals) or 12..tail_to."""
    out = [0] * 16
    place(out, src, 0, 13, 1, 11, "bottom")
    place(out, src, 14, 15, 12, tail_to, "top")
    return out


def fit_small(src):
    """Small letters and signs that sit on the x-height: ascenders on 2..4, x-height 5..11,
    descenders 12..13."""
    out = [0] * 16
    place(out, src, 0, 5, 2, 4, "bottom")
    place(out, src, 6, 13, 5, 11, "top")
    place(out, src, 14, 15, 12, 13, "top")
    return out

#Signs that belong to the x - height rather than to the capitals.
SMALL_SIGNS = "+-=~*:;\u2261\u00b1\u2265\u2264\u00f7\u2248\u2219\u00b7"


def is_small(code):
    ch = unicode_of(code)
    return (ch.islower() and ch.isalpha()) or ch in SMALL_SIGNS


def fitted(code, src):
    if code == ord("_"):
        return [0xFF if i == 11 else 0 for i in range(16)]
    if code in (0xF4, 0xF5):
        return list(src)  # the integral halves stay as drawn: their stems run to the edges
    if is_small(code):
        return fit_small(src)
    return fit_capital(src, tail_to=12 if unicode_of(code).isupper() else 14)

#-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -
#Box drawing from arms
#
#Two bits per arm : up 0 - 1, right 2 - 3, down 4 - 5, left 6 - 7; 1 single, 3 double.

ARM_MASKS = {
    0xB3: 17, 0xB4: 81, 0xB5: 209, 0xB6: 115, 0xB7: 112, 0xB8: 208, 0xB9: 243, 0xBA: 51,
    0xBB: 240, 0xBC: 195, 0xBD: 67, 0xBE: 193, 0xBF: 80, 0xC0: 5, 0xC1: 69, 0xC2: 84,
    0xC3: 21, 0xC4: 68, 0xC5: 85, 0xC6: 29, 0xC7: 55, 0xC8: 15, 0xC9: 60, 0xCA: 207,
    0xCB: 252, 0xCC: 63, 0xCD: 204, 0xCE: 255, 0xCF: 205, 0xD0: 71, 0xD1: 220, 0xD2: 116,
    0xD3: 7, 0xD4: 13, 0xD5: 28, 0xD6: 52, 0xD7: 119, 0xD8: 221, 0xD9: 65, 0xDA: 20,
}  # fmt: skip

#Stroke positions : a single vertical line is column 3, a double one columns 2 and 4; a
#single horizontal line is scanline 8, a double one scanlines 7 and 9.
V_SINGLE, V_DOUBLE = (3,), (2, 4)
H_SINGLE, H_DOUBLE = (8,), (7, 9)


def box_glyph(mask):
    up, right, down, left = ((mask >> s) & 3 for s in (0, 2, 4, 6))
    pixels = set()

    def vline(x, y0, y1):
        pixels.update((x, y) for y in range(min(y0, y1), max(y0, y1) + 1))

    def hline(y, x0, x1):
        pixels.update((x, y) for x in range(min(x0, x1), max(x0, x1) + 1))

    v_weight = max(up, down)  # every glyph has one weight per axis
    h_weight = max(left, right)
    xs = V_DOUBLE if v_weight == 3 else V_SINGLE
    ys = H_DOUBLE if h_weight == 3 else H_SINGLE

    if not h_weight:  # straight vertical line
        for x in xs:
            vline(x, 0, 15)
    elif not v_weight:  # straight horizontal line
        for y in ys:
            hline(y, 0, 7)
    elif v_weight == 1 and h_weight == 1:
        if up:
            vline(3, 0, 8)
        if down:
            vline(3, 8, 15)
        if left:
            hline(8, 0, 3)
        if right:
            hline(8, 3, 7)
    elif v_weight != h_weight:
#A single line meets a double pair.The single line stops at the pair's near line
#when the pair runs through and nothing continues on the other side; otherwise it
#reaches the far line(a corner or a crossing).The pair's lines end on the single
#line.
        if v_weight == 1:  # single vertical, double horizontal
            through = bool(left and right)
            if up:
                vline(3, 0, 7 if through and not down else 9)
            if down:
                vline(3, 15, 9 if through and not up else 7)
            for y in H_DOUBLE:
                if left:
                    hline(y, 0, 3)
                if right:
                    hline(y, 3, 7)
        else:  # double vertical, single horizontal
            through = bool(up and down)
            if left:
                hline(8, 0, 2 if through and not right else 4)
            if right:
                hline(8, 7, 4 if through and not left else 2)
            for x in V_DOUBLE:
                if up:
                    vline(x, 0, 8)
                if down:
                    vline(x, 8, 15)
    else:
#Double lines meet double lines.Each line of an arm turns into the neighbouring
#arm's nearer line when that arm exists, runs on into the opposite arm when that one
#exists, and otherwise turns at the far line of the perpendicular pair.
        def end(side_arm, opposite_arm, near, far, centre):
            if side_arm:
                return near
            if opposite_arm:
                return centre
            return far

        if up:
            vline(2, 0, end(left, down, 7, 9, 8))
            vline(4, 0, end(right, down, 7, 9, 8))
        if down:
            vline(2, 15, end(left, up, 9, 7, 8))
            vline(4, 15, end(right, up, 9, 7, 8))
        if left:
            hline(7, 0, end(up, right, 2, 4, 3))
            hline(9, 0, end(down, right, 2, 4, 3))
        if right:
            hline(7, 7, end(up, left, 4, 2, 3))
            hline(9, 7, end(down, left, 4, 2, 3))

    rows = [0] * 16
    for x, y in pixels:
        rows[y] |= 0x80 >> x
    return rows


def shade(even, odd):
    return [even if i % 2 == 0 else odd for i in range(16)]


GENERATED = {
    0xB0: shade(0x88, 0x22),
    0xB1: shade(0xAA, 0x55),
    0xB2: shade(0xCC, 0x33),
    0xDB: [0xFF] * 16,
    0xDC: [0x00] * 8 + [0xFF] * 8,
    0xDD: [0xF0] * 16,
    0xDE: [0x0F] * 16,
    0xDF: [0xFF] * 8 + [0x00] * 8,
}
GENERATED.update({
code: box_glyph(mask) for code, mask in ARM_MASKS.items()})

#-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -
#Assembling and checking


def build(psf):
    """Returns the 256 glyphs and a note on each (what it is, where it comes from)."""
    glyphs, umap = read_psf(psf)
    symbols, symbol_names = read_art(FONT_DIR / "symbols.txt")
    adjusted, _ = read_art(FONT_DIR / "adjusted.txt")
    both = sorted(set(symbols) & set(adjusted))
    if both:
        sys.exit("drawn and adjusted at once: " + " ".join(f"0x{c:02X}" for c in both))
    font = [[0] * 16 for _ in range(256)]
    notes = ["blank"] * 256
    for code in range(256):
        ch = unicode_of(code)
#A backslash ending a line comment would continue it onto the next line.
        name = f"U+{ord(ch):04X} {'backslash' if ch == chr(0x5C) else ch}" if code > 0x20 else ""
        if code in (0x00, 0x20):
            continue
        if code in GENERATED:
            font[code], notes[code] = GENERATED[code], name
        elif code in symbols:
            font[code], notes[code] = symbols[code], symbol_names[code]
        elif code in adjusted:
            font[code], notes[code] = adjusted[code], f"{name}, fitted by hand"
        else:
            u = ord(ch)
            if u not in umap:
                sys.exit(f"{psf}: no glyph for U+{u:04X} (code 0x{code:02X})")
            font[code], notes[code] = fitted(code, glyphs[umap[u]]), name
    return font, notes


def ink_rows(glyph):
    return [i for i, row in enumerate(glyph) if row]


def check(font):
    problems = []

    def require(ok, code, what):
        if not ok:
            problems.append(f"0x{code:02X}: {what}")

    for code, glyph in enumerate(font):
        edges = code in range(0xB0, 0xE0) or code in (0xF4, 0xF5)
        require(edges or (glyph[0] == 0 and glyph[15] == 0), code, "touches scanline 0 or 15")
        rows = ink_rows(glyph)
        require(bool(rows) != (code in (0x00, 0x20)), code, "blank or not as it should be")
        if not rows or edges or code < 0x21:
            continue
        ch = unicode_of(code)
        if ch.isupper():
            require(rows[0] >= 2 and rows[-1] <= 12, code, "capital outside 2..12")
        if ch.islower():
            require(rows[0] >= 2 and rows[-1] <= 14, code, "small letter outside 2..14")
            if ch in "acemnorsuvwxzвгежзиклмнопстхчшыьэюя":
                require(rows[0] >= 5 and rows[-1] <= 11, code, "small letter outside 5..11")
    if problems:
        sys.exit("font layout violated:\n  " + "\n  ".join(problems))

#-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -
#Output

HEADER = """\
// The 8x16 screen font. Generated by tools/make_font8x16.py from {source}
// (SHA-256 {digest}) and the glyphs in
// tools/font/; regenerate it rather than edit it.
//
// Letters, digits, punctuation and the signs at 0xF0-0xF7, 0xF9 and 0xFA are refitted from
// that console font of Debian's console-setup, whose copyright file calls its console fonts
// public domain. Their 8x16 bitmaps descend from the X11 fixed fonts, whose BDF sources carry
//   Copyright 1987, 1988, 1989 by Sony Corp.
//   Copyright 1996 BIZNET Poland, Inc.
//   Copyright 2000 by Dmitry Yu. Bolkhovityanov
// with the permission notice quoted in docs/FONT.md. Shades, blocks and box drawing are
// generated; the symbols and icons at 0x01-0x1F, 0x7F and 0xF8-0xFF are our own.
"""


def emit(font, notes, psf, out):
    digest = hashlib.sha256(Path(psf).read_bytes()).hexdigest()
    out.write(HEADER.format(source=Path(psf).name, digest=digest))
    out.write('#include "screen/font8x16.h"\n\n')
    out.write("namespace vantrel {\n\n")
    out.write("// Glyph c is bytes 16c..16c+15, scanline 0 first; bit 7 is the leftmost pixel.\n")
    out.write("// clang-format off\n")
    out.write("const std::uint8_t Font8x16[4096] = {\n")
    for code, glyph in enumerate(font):
        data = ", ".join(f"0x{b:02X}" for b in glyph)
        out.write(f"    {data},  // 0x{code:02X} {notes[code]}\n")
    out.write("};\n")
    out.write("// clang-format on\n")
    out.write("\n}  // namespace vantrel\n")


def write_png(path, font):
    scale, pad = 3, 2
    cell_w, cell_h = 8 * scale + pad, 16 * scale + pad
    width, height = 16 * cell_w + pad, 16 * cell_h + pad
    pixels = bytearray([96]) * (width * height * 3)
    for code, glyph in enumerate(font):
        ox = pad + (code % 16) * cell_w
        oy = pad + (code // 16) * cell_h
        for y in range(16 * scale):
            for x in range(8 * scale):
                on = glyph[y // scale] & (0x80 >> (x // scale))
                edge = y // scale in (0, 15)
                colour = (0, 0, 0) if on else ((200, 200, 255) if edge else (255, 255, 255))
                p = ((oy + y) * width + ox + x) * 3
                pixels[p : p + 3] = bytes(colour)
    stride = width * 3
    raw = b"".join(b"\0" + bytes(pixels[r * stride : (r + 1) * stride]) for r in range(height))

    def chunk(kind, body):
        crc = struct.pack(">I", zlib.crc32(kind + body))
        return struct.pack(">I", len(body)) + kind + body + crc

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("psf", help="the 8x16 console font, e.g. Uni2-Fixed16.psf.gz")
    parser.add_argument("--preview", metavar="PNG", help="also draw the font into this PNG file")
    args = parser.parse_args()
    font, notes = build(args.psf)
    if args.preview:
        write_png(args.preview, font)
    check(font)
    emit(font, notes, args.psf, sys.stdout)


if __name__ == "__main__":
    main()
