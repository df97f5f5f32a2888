#!/usr/bin/python3
"""Lists every accessible node of the running Vellumo application through AT-SPI and checks
that the given captions are all reachable: a control's caption must be carried by a node that
is not a label (a field named only by the label beside it is not reachable), a caption marked
"label:" may be carried by a label, and "a|b" is reachable when either text is (a label
that changes soon after start). Exit 0 when every caption is reachable."""
import sys
import time

import pyatspi


def names_of(node, depth=0, found=None):
    """Maps every accessible name to the set of roles of the nodes carrying it."""
    found = {} if found is None else found
    if node is None or depth > 40:
        return found
    try:
        if node.name:
            found.setdefault(node.name, set()).add(node.getRoleName())
        for i in range(node.childCount):
            names_of(node.getChildAtIndex(i), depth + 1, found)
    except Exception:  # a node that went away while walking
        pass
    return found


def application(timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name and "vellumo" in app.name.lower():
                return app
        time.sleep(0.5)
    return None


def main():
    wanted = [line.strip() for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
    app = application(30)
    if app is None:
        print("the application did not appear on the accessibility bus")
        return 1
    names = names_of(app)

    def reachable(entry):
        if entry.startswith("label:"):
            return any(text in names for text in entry[len("label:"):].split("|"))
        return bool(names.get(entry, set()) - {"label"})

    missing = [caption for caption in wanted if not reachable(caption)]
    for caption in missing:
        print("not reachable:", caption)
    print(f"{len(wanted) - len(missing)} of {len(wanted)} captions reachable")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
