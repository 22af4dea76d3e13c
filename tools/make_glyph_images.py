#!/usr/bin/python3
"""Renders the glyph pictures (numbers 0..41, 17 x 17, black ink on white)
and the program icon from free fonts: DejaVu Sans, and Symbola for the
aspect symbols DejaVu lacks. Needs Debian's python3-pil, fonts-dejavu-core
and fonts-symbola. The output is committed under data/; run again only to
change the pictures:

    /usr/bin/python3 tools/make_glyph_images.py [data-folder]
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
DEJAVU_COND = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"
SYMBOLA = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"
SIDE = 17

# (glyph number, text, font file). Signs and bodies from DejaVu (Pluto as
# U+2647, which DejaVu has); vectors with a Unicode symbol from DejaVu or
# Symbola; the 15-degree family and the dignities have no symbol and get
# short texts (the dignity marks "+", "++", "-", "--").
GLYPHS = (
    [(i, chr(0x2648 + i), DEJAVU) for i in range(12)] +
    [(12, "\u2609", DEJAVU), (13, "\u263D", DEJAVU), (14, "\u263F", DEJAVU),
     (15, "\u2640", DEJAVU), (16, "\u2642", DEJAVU), (17, "\u2643", DEJAVU),
     (18, "\u2644", DEJAVU), (19, "\u2645", DEJAVU), (20, "\u2646", DEJAVU),
     (21, "\u2647", DEJAVU), (22, "\u260A", DEJAVU), (23, "\u2295", DEJAVU)] +
    [(24, "\u260C", DEJAVU),   # 0
     (25, "15", DEJAVU_COND),
     (26, "\u26BA", SYMBOLA),  # 30
     (27, "\u2220", DEJAVU),   # 45
     (28, "\u26B9", SYMBOLA),  # 60
     (29, "75", DEJAVU_COND),
     (30, "\u25A1", DEJAVU),   # 90
     (31, "105", DEJAVU_COND),
     (32, "\u25B3", DEJAVU),   # 120
     (33, "\u26BC", SYMBOLA),  # 135
     (34, "\u26BB", SYMBOLA),  # 150
     (35, "165", DEJAVU_COND),
     (36, "\u260D", DEJAVU)] +  # 180
    [(37, "", DEJAVU),
     (38, "+", DEJAVU), (39, "-", DEJAVU), (40, "++", DEJAVU_COND), (41, "--", DEJAVU_COND)]
)


def render(text, font_file, side=SIDE):
    img = Image.new("L", (side, side), 255)
    if not text:
        return img
    # The largest size whose ink fits the square with a one-pixel margin.
    for size in range(side + 4, 4, -1):
        font = ImageFont.truetype(font_file, size)
        left, top, right, bottom = font.getbbox(text)
        if right - left <= side - 2 and bottom - top <= side - 2:
            break
    draw = ImageDraw.Draw(img)
    x = (side - (right - left)) // 2 - left
    y = (side - (bottom - top)) // 2 - top
    draw.text((x, y), text, font=font, fill=0)
    # Pure black ink on pure white: the tinting keys on the grey level.
    return img.point(lambda v: 0 if v < 128 else 255).convert("RGB")


def icon(side=64):
    img = Image.new("RGB", (side, side), (255, 255, 255))
    d = ImageDraw.Draw(img)
    d.ellipse((2, 2, side - 3, side - 3), outline=(0, 0, 128), width=3, fill=(220, 240, 255))
    d.ellipse((16, 16, side - 17, side - 17), outline=(0, 0, 128), width=2, fill=(255, 255, 245))
    font = ImageFont.truetype(DEJAVU, 22)
    left, top, right, bottom = font.getbbox("\u2609")
    d.text(((side - (right - left)) // 2 - left, (side - (bottom - top)) // 2 - top),
           "\u2609", font=font, fill=(243, 137, 31))
    return img


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data")
    os.makedirs(os.path.join(out, "glyphs"), exist_ok=True)
    for n, text, font_file in GLYPHS:
        render(text, font_file).save(os.path.join(out, "glyphs", "glifo%02d.png" % n), optimize=True)
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    icon().save(os.path.join(out, "icons", "MAINICON.png"), optimize=True)


if __name__ == "__main__":
    main()
