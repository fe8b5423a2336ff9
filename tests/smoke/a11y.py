#!/usr/bin/python3
# Finds the application's controls through the accessibility tree, as assistive tools do, so the
# smoke run presses a button by its label instead of a screen position.
#   a11y.py wait  LABEL [SECONDS]   waits until a control with that label is shown
#   a11y.py press LABEL [SECONDS]   waits for a button with that label, then presses it
import sys
import time

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi  # noqa: E402

APP = 'plinvoro'


def find(node, label, depth=0):
    if depth > 60:
        return None
    try:
        if node.get_name() == label:
            return node
        count = node.get_child_count()
    except Exception:  # a node that went away while we walked
        return None
    for i in range(count):
        child = node.get_child_at_index(i)
        found = child is not None and find(child, label, depth + 1)
        if found:
            return found
    return None


def lookup(label):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == APP:
            found = find(app, label)
            if found:
                return found
    return None


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ('wait', 'press'):
        sys.exit('usage: a11y.py wait|press LABEL [SECONDS]')
    verb, label = sys.argv[1], sys.argv[2]
    deadline = time.monotonic() + float(sys.argv[3] if len(sys.argv) > 3 else 15)
    while True:
        node = lookup(label)
        if node is not None and verb == 'wait':
            return
        if node is not None:
            try:
                if Atspi.Action.get_n_actions(node) > 0 and Atspi.Action.do_action(node, 0):
                    return
            except Exception:  # not yet pressable, or gone again: look once more
                pass
        if time.monotonic() > deadline:
            sys.exit(f'a11y: no control "{label}"')
        time.sleep(0.2)


main()
