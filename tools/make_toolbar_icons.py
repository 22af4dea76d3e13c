#!/usr/bin/python3
"""Renders the thirteen toolbar icons (48 x 48 ICO, coloured symbol on a
transparent background) from free fonts: DejaVu Sans and Symbola. Needs
Debian's python3-pil, fonts-dejavu-core and fonts-symbola. The output is
committed under data/ico/; run again only to change the icons:

    /usr/bin/python3 tools/make_toolbar_icons.py [data-folder]
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SYMBOLA = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"
SIDE = 48

# (file, text, font, colour)
ICONS = [
    ("open-folder.ico", "\U0001F4C2", SYMBOLA, (196, 140, 20)),
    ("AgendaAstrol.ico", "\U0001F4C5", SYMBOLA, (30, 90, 170)),
    ("horoscope.ico", "\u2609", DEJAVU, (20, 20, 120)),
    ("Biwheel.ico", "\u25CE", DEJAVU, (20, 20, 120)),
    ("Speculum.ico", "\u2316", SYMBOLA, (0, 110, 110)),
    ("Regencias.ico", "\u2654", DEJAVU, (120, 60, 0)),
    ("Report.ico", "\U0001F4CB", SYMBOLA, (70, 70, 70)),
    ("grid.ico", "\u25A6", DEJAVU, (0, 100, 40)),
    ("Dispositores.ico", "\u2696", SYMBOLA, (110, 40, 130)),
    ("Efemerides.ico", "\U0001F4C6", SYMBOLA, (170, 40, 40)),
    ("sun.ico", "\u2600", DEJAVU, (230, 140, 0)),
    ("settings.ico", "\u2699", DEJAVU, (80, 80, 90)),
    ("printer.ico", "\U0001F5B6", SYMBOLA, (40, 40, 40)),
]


def render(text, font_file, colour):
    img = Image.new("RGBA", (SIDE, SIDE), (0, 0, 0, 0))
    # The largest size whose ink fits the square with a two-pixel margin.
    for size in range(SIDE + 8, 8, -1):
        font = ImageFont.truetype(font_file, size)
        left, top, right, bottom = font.getbbox(text)
        if right - left <= SIDE - 4 and bottom - top <= SIDE - 4:
            break
    draw = ImageDraw.Draw(img)
    x = (SIDE - (right - left)) // 2 - left
    y = (SIDE - (bottom - top)) // 2 - top
    draw.text((x, y), text, font=font, fill=colour + (255,))
    return img


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    out = os.path.join(data, "ico")
    os.makedirs(out, exist_ok=True)
    for name, text, font, colour in ICONS:
        render(text, font, colour).save(os.path.join(out, name), format="ICO", sizes=[(SIDE, SIDE)])


if __name__ == "__main__":
    main()
