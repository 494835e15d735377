"""Reads the running program through the AT-SPI bus as a screen reader does.

Prints what the bus reads for the day cells it touches and ends with status 1 at the first
thing that does not read as it should. "accessibility_probe.py alert ACTIVITY" reads the
program's own alert window instead: an alert named by the activity, its buttons focusable;
"find-count COUNT" waits for the search's list to be described by COUNT; "find-told COUNT
COMMAND" runs COMMAND and waits for the bus to tell the list's description changing to COUNT; "note" prints the notes
panel's name, its text and the text selected in it.
"""
import datetime
import sys
import time

import pyatspi

MONTHS = ["January", "February", "Mars", "April", "May", "june", "July", "August",
          "September", "October", "November", "December"]
WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def wait_for(seconds, test):
    end = time.monotonic() + seconds
    while True:
        value = test()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.1)


def long_date(day):
    return "%s %d %s %d" % (WEEKDAYS[day.weekday()], day.day,
                            datetime.date(2000, day.month, 1).strftime("%B"), day.year)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Dayloom":
            return app
    return None


def states(node):
    return set(node.getState().getStates())


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    action = node.queryAction()
    names = [n.lower() for n in actions(node)]
    for wanted in ("press", "click"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    fail("%r offers no press or click action: %s" % (node.name, actions(node)))


def cell(app, day):
    """The day cell of the shown month that stands for this date, whatever follows the date."""
    text = long_date(day)
    for node in walk(app):
        if node.getRoleName() == "label" and (node.name == text or
                                              node.name.startswith(text + ",")):
            return node
    return None


def read(node):
    return "role %s, name %r, states [%s], actions %s" % (
        node.getRoleName(), node.name,
        ", ".join(sorted(pyatspi.stateToString(s) for s in states(node))), actions(node))


def main():
    app = wait_for(20, find_app)
    if app is None:
        fail("the program never appeared on the accessibility bus")
    today = datetime.date.today()
    other = today.replace(day=15 if today.day != 15 else 16)

    # 1. A day cell, and today's.
    first = wait_for(10, lambda: cell(app, today))
    if first is None:
        fail("no day cell reads %r" % long_date(today))
    print("today's cell:", read(first))
    if first.name != long_date(today) + ", today":
        fail("today's cell reads %r" % first.name)
    if pyatspi.STATE_SELECTABLE not in states(first) or pyatspi.STATE_SELECTED in states(first):
        fail("today's cell is not selectable and unselected before any click")

    # 2. A press selects the day as a click does.
    target = cell(app, other)
    print("a day cell:", read(target))
    press(target)
    if not wait_for(5, lambda: pyatspi.STATE_SELECTED in states(target)):
        fail("the pressed day does not carry the selected state: " + read(target))
    print("pressed:", read(target))
    if target.name != long_date(other) + ", selected":
        fail("the pressed day reads %r" % target.name)
    notes = "Notes: %02d-%d-%d" % (other.year % 100, other.month, other.day)
    if not any(n.getRoleName() == "panel" and n.name == notes for n in walk(app)):
        fail("the notes panel does not name the pressed day %r" % notes)
    press(first)
    if not wait_for(5, lambda: pyatspi.STATE_SELECTED in states(first)):
        fail("today's cell does not carry the selected state once pressed: " + read(first))
    print("today pressed:", read(first))
    if first.name != long_date(today) + ", today, selected":
        fail("today's cell, selected, reads %r" % first.name)
    if pyatspi.STATE_SELECTED in states(target) or target.name != long_date(other):
        fail("the day pressed before is still selected: " + read(target))

    # 3. The boxes are named after what they choose; their field holds the value.
    values = {"Month": MONTHS[today.month - 1], "Weekday": WEEKDAYS[today.weekday()],
              "Font": "Arial"}
    boxes = {n.name: n for n in walk(app) if n.getRoleName() == "combo box"}
    if sorted(boxes) != sorted(values):
        fail("the combo boxes are named %s" % sorted(boxes))
    for name, box in boxes.items():
        fields = [c for c in box if c is not None and c.getRoleName() == "text"]
        value = fields[0].queryText().getText(0, -1) if fields else None
        print("combo box %r holds %r" % (name, value))
        if value != values[name]:
            fail("the box %r holds %r, not %r" % (name, value, values[name]))

    # 4. The reminder panel keeps its name while its line, the description, counts on.
    def reminder():
        return next((n for n in walk(app) if n.getRoleName() == "panel" and
                     n.name == "Next Activity"), None)
    panel = reminder()
    if panel is None:
        fail("no panel is named 'Next Activity'")
    # The activity at 23:59 counts down until shortly before it; the first tick may come before
    # today's schedule is read.
    counting = datetime.datetime.now().time() < datetime.time(23, 58)
    if counting:
        wait_for(5, lambda: " in " in reminder().description)
    line = panel.description
    print("reminder panel: name %r, description %r" % (panel.name, line))
    if not line.startswith("Next Activity:") or (counting and " in " not in line):
        fail("the reminder panel's description is %r" % line)
    if counting and not wait_for(3, lambda: reminder() and reminder().description != line):
        fail("the reminder panel's description does not follow its line")
    if reminder() is None:
        fail("the reminder panel lost its name as its line went on")


def alert_main(activity):
    app = wait_for(20, find_app)
    if app is None:
        fail("the program never appeared on the accessibility bus")
    alert = wait_for(20, lambda: next((n for n in app if n is not None and
                                       n.getRoleName() == "alert"), None))
    if alert is None:
        fail("no window of the role alert: %s" % [read(n) for n in app if n is not None])
    print("alert window:", read(alert))
    if alert.name != activity:
        fail("the alert is named %r, not %r" % (alert.name, activity))
    buttons = [n for n in walk(alert) if n.getRoleName() == "push button"]
    for b in buttons:
        print("its button:", read(b))
    if len(buttons) != 2 or any(pyatspi.STATE_FOCUSABLE not in states(b) for b in buttons):
        fail("the alert's buttons are not two focusable buttons")


def box_main(title):
    """Prints the texts of the labels of the program's window titled title, one a line."""
    app = wait_for(20, find_app)
    if app is None:
        fail("the program never appeared on the accessibility bus")
    box = wait_for(20, lambda: next((n for n in app if n is not None and n.name == title), None))
    if box is None:
        fail("no window titled %r: %s" % (title, [read(n) for n in app if n is not None]))
    for n in walk(box):
        if n.getRoleName() == "label" and n.name:
            print(n.name)


def find_count_main(expected):
    """Waits for the search's list of days found to be described by the count expected."""
    app = wait_for(20, find_app)
    if app is None:
        fail("the program never appeared on the accessibility bus")

    def days_found():
        return next((n for n in walk(app) if n.name == "Days found"), None)
    found = wait_for(10, lambda: (lambda n: n if n and n.description == expected else None)(
        days_found()))
    node = days_found()
    if node is None:
        fail("no list is named 'Days found'")
    print("the list of days found: role %s, description %r" % (node.getRoleName(),
                                                                node.description))
    field = next((n for n in walk(app) if n.name == "Find in notes"), None)
    if field is None or field.getRoleName() != "text":
        fail("no field is named 'Find in notes'")
    print("the field holds %r" % field.queryText().getText(0, -1))
    if found is None:
        fail("the list is described %r, not %r" % (node.description, expected))


def find_told_main(expected, command):
    """Runs the command (what a user types) and waits for the list of days found to tell a new
    description, the count expected, once, as an event of the bus; prints each such event."""
    import subprocess
    from gi.repository import GLib
    app = wait_for(20, find_app)
    if app is None:
        fail("the program never appeared on the accessibility bus")
    told = []

    def heard(event):
        if event.source is not None and event.source.name == "Days found":
            told.append(event.source.description)
            print("told: description of %r is now %r" % (event.source.name,
                                                         event.source.description))
            if event.source.description == expected and told.count(expected) == 1:
                # A second telling of the same change would come right after it.
                GLib.timeout_add(1000, pyatspi.Registry.stop)
    pyatspi.Registry.registerEventListener(heard,
                                           "object:property-change:accessible-description")
    typing = subprocess.Popen(command, shell=True)
    GLib.timeout_add_seconds(10, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    typing.wait()
    if expected not in told:
        fail("no change of the list's description to %r was told (told: %r)" % (expected, told))
    if told.count(expected) > 1:
        fail("the change to %r was told %d times" % (expected, told.count(expected)))


def note_main():
    """Prints the notes panel's name, its text and the selected text, one a line."""
    app = wait_for(20, find_app)
    if app is None:
        fail("the program never appeared on the accessibility bus")
    panel = next((n for n in walk(app) if n.getRoleName() == "panel" and
                  n.name.startswith("Notes")), None)
    if panel is None:
        fail("no notes panel")
    box = next((n for n in walk(panel) if n.getRoleName() == "text"), None)
    if box is None:
        fail("the notes panel holds no text")
    text = box.queryText()
    selected = ""
    if text.getNSelections() > 0:
        start, end = text.getSelection(0)
        selected = text.getText(start, end)
    print(panel.name)
    print(repr(text.getText(0, -1)))
    print(selected)


if len(sys.argv) == 4 and sys.argv[1] == "find-told":
    find_told_main(sys.argv[2], sys.argv[3])
elif len(sys.argv) == 3 and sys.argv[1] == "find-count":
    find_count_main(sys.argv[2])
elif len(sys.argv) == 2 and sys.argv[1] == "note":
    note_main()
elif len(sys.argv) == 3 and sys.argv[1] == "alert":
    alert_main(sys.argv[2])
elif len(sys.argv) == 3 and sys.argv[1] == "box":
    box_main(sys.argv[2])
else:
    main()
