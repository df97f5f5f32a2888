#!/usr/bin/python3
"""Lists every accessible node of the running Vellumo application through AT-SPI and checks
that the given captions are all reachable: a control's caption must be carried by a node that
is not a label (a field named only by the label beside it is not reachable), a caption marked
"label:" may be carried by a label, and "a|b" is reachable when either text is (a label
that changes soon after start). The buttons with a drop-down arrow must offer "Press". A closed
combo box keeps its caption as its name and offers its current entry as its text.
Exit 0 when all holds."""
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


def actions_of(node, name, role, depth=0):
    """The action names of the first node with this name and role."""
    if node is None or depth > 40:
        return []
    try:
        if node.name == name and node.getRoleName() == role:
            action = node.queryAction()
            return [action.getName(i) for i in range(action.nActions)]
        for i in range(node.childCount):
            found = actions_of(node.getChildAtIndex(i), name, role, depth + 1)
            if found:
                return found
    except Exception:  # a node that went away, or one without actions
        pass
    return []


def node_named(node, name, role, depth=0):
    """The first node with this name and role."""
    if node is None or depth > 40:
        return None
    try:
        if node.name == name and node.getRoleName() == role:
            return node
        for i in range(node.childCount):
            found = node_named(node.getChildAtIndex(i), name, role, depth + 1)
            if found is not None:
                return found
    except Exception:  # a node that went away while walking
        pass
    return None


def shown_text(node):
    """What the node offers through the text interface, None without one."""
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except Exception:  # no text interface
        return None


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
    # Buttons with a drop-down arrow are pressed like any other button.
    unpressable = [caption for caption in ("证件复印", "分割保存", "PDF合成")
                   if "Press" not in actions_of(app, caption, "push button")]
    for caption in unpressable:
        print("cannot be pressed:", caption)
    # Closed combo boxes say their current entry (None: any entry, as long as there is one). The
    # device list fills when "刷新" is pressed.
    refresh = node_named(app, "刷新", "push button")
    if refresh is not None:
        refresh.queryAction().doAction(0)
    silent = []
    for caption, entry in (("色彩模式：", "彩色"), ("扫描纸张尺寸：", "A4尺寸"), ("保存格式：", "JPG"),
                           ("选择输入设备：", None)):
        node = node_named(app, caption, "combo box")
        text = shown_text(node) if node is not None else None
        for _ in range(100):
            if text or node is None:
                break
            time.sleep(0.2)
            text = shown_text(node)
        if not text or (entry is not None and text != entry):
            silent.append(caption)
            print(f"combo box {caption} offers {text!r} as its entry, not {entry or 'an entry'}")
    return 1 if missing or unpressable or silent else 0


if __name__ == "__main__":
    sys.exit(main())
