#!/usr/bin/env python3
"""Writes the generated content: one module per game subsystem that has content. The level
layout (content/scenes/school/layout.json) and any file no module writes are edited by hand.

    python3 content/tools/generate.py            rewrite the committed files under content/
    python3 content/tools/generate.py --out DIR  write them under DIR instead (the check does)

Edit a module and run this again rather than editing a generated file: a test regenerates
everything and fails when the committed files differ.
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True  # nothing but sources in content/tools
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import contentkit  # noqa: E402
import death  # noqa: E402
import feedback  # noqa: E402
import frontend  # noqa: E402
import icons  # noqa: E402
import items  # noqa: E402
import level  # noqa: E402
import lobby  # noqa: E402
import meta  # noqa: E402
import monsters  # noqa: E402
import player  # noqa: E402
import rooms  # noqa: E402
import services  # noqa: E402
import weapons  # noqa: E402

MODULES = [icons, feedback, frontend, player, rooms, services, items, monsters, meta, lobby, death, weapons, level]
CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=CONTENT, help="folder to write into (default: content/)")
    parser.add_argument("--list", action="store_true", help="print each file written, relative to the folder")
    args = parser.parse_args()
    w = contentkit.Writer(args.out)
    for m in MODULES:
        m.write_all(w)
    if len(set(w.written)) != len(w.written):
        sys.exit("two modules write the same file: " + ", ".join(sorted({f for f in w.written if w.written.count(f) > 1})))
    if args.list:
        print("\n".join(w.written))


if __name__ == "__main__":
    main()
