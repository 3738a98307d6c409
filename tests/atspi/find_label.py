#!/usr/bin/python3
"""Looks for a label of the running program through the accessibility bus, as a screen reader
does: by its role and its name. Also waits for a label to tell that its name changed, as the
readings and the clock do once the program runs; the start-up notice is answered through the
bus first, as a screen reader's user presses its OK. Exits 0 once both are seen."""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

APPLICATION = sys.argv[1]
LABEL = sys.argv[2]
GUARD_SECONDS = 20  # against a hang, not a speed goal

seen = {"label": False, "renamed": False}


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


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APPLICATION:
            return app
    return None


def look():
    app = application()
    if app is None:
        return True
    notice = find(app, pyatspi.ROLE_PUSH_BUTTON, "OK")
    if notice is not None:
        notice.queryAction().doAction(0)
    if not seen["label"]:
        seen["label"] = find(app, pyatspi.ROLE_LABEL, LABEL) is not None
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


pyatspi.Registry.registerEventListener(renamed, "object:property-change:accessible-name")
GLib.timeout_add(200, look)
GLib.timeout_add_seconds(GUARD_SECONDS, give_up)
pyatspi.Registry.start()
for what, found in seen.items():
    print(f"{what}: {'seen' if found else 'NOT seen'}")
sys.exit(0 if all(seen.values()) else 1)
