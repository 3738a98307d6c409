#!/usr/bin/python3
"""Looks for a label of the running program through the accessibility bus, as a screen reader
does: by its role and its name; with a file of captions, one a line, every one of them as well.
Also waits for a label to tell that its name changed, as the
readings and the clock do once the program runs; the start-up notice is answered through the
bus first, as a screen reader's user presses its OK. Exits 0 once both are seen."""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

APPLICATION = sys.argv[1]
LABEL = sys.argv[2]
GUARD_SECONDS = 45  # against a hang, not a speed goal (two loaded cores start slowly)

CAPTIONS = set()
if len(sys.argv) > 3:
    with open(sys.argv[3], encoding="utf-8") as listed:
        CAPTIONS = {line.rstrip("\n") for line in listed if line != "\n"}

NAME_CHANGE = "object:property-change:accessible-name"
seen = {"label": False, "renamed": False, "every caption": not CAPTIONS}
missing = set(CAPTIONS)


def find(node, role, name, depth=0):
    if node is None or depth > 12:
        return None
    try:
        if node.getRole() == role and node.name == name:
            return node
        for child in node:
            found = find(child, role, name, depth + 1)
            if found is not None:
                return found
    except GLib.Error:
        pass
    return None


def label_names(node, names, depth=0):
    if node is None or depth > 12:
        return
    try:
        if node.getRole() == pyatspi.ROLE_LABEL:
            names.add(node.name)
        for child in node:
            label_names(child, names, depth + 1)
    except GLib.Error:
        pass


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APPLICATION:
            return app
    return None


looks = {"count": 0}


def look():
    app = application()
    if app is None:
        return True
    # A program that read the bus's list of listeners just before ours was added may never
    # hear of it: registering again tells it once more.
    looks["count"] += 1
    if not seen["renamed"] and looks["count"] % 15 == 0:
        pyatspi.Registry.deregisterEventListener(renamed, NAME_CHANGE)
        pyatspi.Registry.registerEventListener(renamed, NAME_CHANGE)
    notice = find(app, pyatspi.ROLE_PUSH_BUTTON, "OK")
    if notice is not None:
        notice.queryAction().doAction(0)
    if not seen["label"]:
        seen["label"] = find(app, pyatspi.ROLE_LABEL, LABEL) is not None
    # Once the program runs: a walk over every label while the start-up notice is still open
    # can keep the bus from telling the first change of a caption.
    if seen["renamed"] and not seen["every caption"]:
        names = set()
        label_names(app, names)
        missing.difference_update(names)
        seen["every caption"] = not missing
    if all(seen.values()):
        pyatspi.Registry.stop()
        return False
    return True


def renamed(event):
    try:
        if (event.source.getRole() == pyatspi.ROLE_LABEL
                and event.host_application.name == APPLICATION):
            seen["renamed"] = True
    except GLib.Error:
        pass


def give_up():
    pyatspi.Registry.stop()
    return False


pyatspi.Registry.registerEventListener(renamed, NAME_CHANGE)
GLib.timeout_add(200, look)
GLib.timeout_add_seconds(GUARD_SECONDS, give_up)
pyatspi.Registry.start()
for what, found in seen.items():
    print(f"{what}: {'seen' if found else 'NOT seen'}")
for caption in sorted(missing):
    print(f"caption not found as a label: {caption!r}")
sys.exit(0 if all(seen.values()) else 1)
