#!/usr/bin/env python3
"""Prints the screen position "x y" of the middle of the running ledger program's button
named argv[1], found through the accessibility tree, so that a script can click it."""
import sys

import pyatspi

from a11y_tree import find_app, walk


def main():
    app = find_app()
    if app is None:
        print("no application 'plumeth' on the accessibility bus", file=sys.stderr)
        return 1
    for node in walk(app):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == sys.argv[1]:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(box.x + box.width // 2, box.y + box.height // 2)
            return 0
    print(f"no button '{sys.argv[1]}'", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
