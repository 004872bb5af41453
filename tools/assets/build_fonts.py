#!/usr/bin/python3
"""Builds the launcher's font folder from Debian's font packages.

    build_fonts.py OUT_DIR JAPANESE_RANGES_TXT

Writes, under the names the launcher reads:
  LatoLatin-Regular.ttf           Lato Regular (fonts-lato)
  NotoSansJP-Subset.ttf           Noto Sans CJK JP cut to the Japanese glyph ranges (fonts-noto-cjk)
  NotoSansSymbols2-Regular.ttf    Noto Sans Symbols 2 (fonts-noto-core)
  OpenMoji-black-glyf.ttf         Symbola, the outline emoji font (fonts-symbola)
and each package's licence text beside them.
"""
import os
import shutil
import sys

from fontTools import subset

SOURCES = {
    "LatoLatin-Regular.ttf": "/usr/share/fonts/truetype/lato/Lato-Regular.ttf",
    "NotoSansSymbols2-Regular.ttf": "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",
    "OpenMoji-black-glyf.ttf": "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
}
CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"   # face 0 is JP
LICENCES = {
    "LICENSE-Lato.txt": "/usr/share/doc/fonts-lato/copyright",
    "LICENSE-NotoSansCJK.txt": "/usr/share/doc/fonts-noto-cjk/copyright",
    "LICENSE-NotoSansSymbols2.txt": "/usr/share/doc/fonts-noto-core/copyright",
    "LICENSE-Symbola.txt": "/usr/share/doc/fonts-symbola/copyright",
}


def copy_atomically(src, dst):
    tmp = dst + ".tmp"
    shutil.copyfile(src, tmp)
    os.replace(tmp, dst)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    out, ranges = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    missing = [p for p in list(SOURCES.values()) + [CJK] + list(LICENCES.values()) if not os.path.isfile(p)]
    if missing:
        sys.exit("build_fonts: missing %s (scripts/setup installs the font packages)" % ", ".join(missing))
    for name, src in SOURCES.items():
        copy_atomically(src, os.path.join(out, name))
    for name, src in LICENCES.items():
        copy_atomically(src, os.path.join(out, name))
    japanese = os.path.join(out, "NotoSansJP-Subset.ttf")
    subset.main([CJK, "--font-number=0", "--unicodes-file=" + ranges, "--layout-features=*",
                 "--output-file=" + japanese + ".tmp"])
    os.replace(japanese + ".tmp", japanese)


if __name__ == "__main__":
    main()
