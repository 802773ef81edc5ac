#!/usr/bin/python3
"""The whole observing road by keyboard alone, centring a star by the sky view's words.

Run by scripts/keyboard_test.sh on a virtual display (with a window manager or
without one) inside a private D-Bus session. Every action is a key sent with
xdotool; what the program shows is read back over AT-SPI, as a screen reader
would read it. Prints a line a step and exits 1 at the first failure.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_check as at  # noqa: E402  (the shared AT-SPI helpers)

MAIN = "ZELT Exercise - Photoelectric Photometry"
steps = []


def step(what):
    steps.append(what)
    at.say("step %d: %s" % (len(steps), what))


def focused(root):
    for o in at.walk(root):
        if "focused" in at.states(o):
            return o
    return None


def focused_name():
    frame = at.top_level(MAIN)
    f = focused(frame) if frame else None
    return f.name if f is not None else None


def hold(key, seconds):
    subprocess.run(["xdotool", "keydown", key], check=True)
    time.sleep(seconds)
    subprocess.run(["xdotool", "keyup", key], check=True)
    at.pump(0.4)


def view_text():
    return at.text_of(at.find(at.top_level(MAIN), "image", "Sky view")) or ""


def offsets(text):
    """(north, east) of the nearest star from the centre, in arcseconds, as the view says."""
    north = east = 0
    m = re.search(r"from the centre: (.*)\.$", text)
    if not m:
        return None
    for part in m.group(1).split(", "):
        words = part.split()
        if len(words) == 2:
            n = int(words[0])
            if words[1] == "north":
                north = n
            elif words[1] == "south":
                north = -n
            elif words[1] == "east":
                east = n
            elif words[1] == "west":
                east = -n
    return north, east


def centre_star(limit=80):
    """Taps the arrows (each a held key, let go at once) until the star is centred."""
    for _ in range(limit):
        where = offsets(view_text())
        if where is None:
            at.check(False, "the view tells where the nearest star is: %s" % view_text())
        north, east = where
        if abs(north) <= 2 and abs(east) <= 2:
            return
        # The telescope moves toward the star: north with Up, east with Left.
        if abs(north) > 2:
            hold("Up" if north > 0 else "Down", 0.17)
        else:
            hold("Left" if east > 0 else "Right", 0.17)
    at.check(False, "the star could be centred: %s" % view_text())


def panel_value(panel, name):
    return at.read_out(at.find(at.top_level(MAIN), "panel", panel), name)


def take_reading():
    """From the photometer's controls: Take Reading is three Tabs after Filter."""
    del at.heard[:]
    if focused_name() not in ("Filter", "Seconds", "Integrations", "Take Reading"):
        at.key("F6")  # from the telescope to the photometer panel: its first control
        at.check(at.wait_for(lambda: focused_name() == "Filter"), "F6 moves to the photometer panel")
    while focused_name() != "Filter":
        at.key("shift+Tab")
    at.key("Tab", "Tab", "Tab")
    at.check(focused_name() == "Take Reading", "Tab reaches Take Reading")
    at.key("space")
    said = at.wait_for(lambda: [h for h in at.heard if "finished" in h], 10)
    at.check(said, "the reading ends and is announced")
    return said[0]


def main():
    at.pyatspi.Registry.registerEventListener(at.on_name, "object:property-change:accessible-name")
    at.pump(0.5)
    program, folder, output = sys.argv[1:4]
    at.running = subprocess.Popen([program], cwd=folder, stdout=open(output, "w"), stderr=subprocess.STDOUT)
    frame = at.wait_for(lambda: at.top_level(MAIN), 20)
    at.check(frame is not None, "the program is up")
    give_focus()

    step("log in: Alt+L, type the name, Enter; Enter on the question")
    at.key("alt+l")
    at.check(at.wait_for(lambda: at.top_level("Student Accounting")), "the login dialog opens")
    at.type_text("Ann Student")
    at.key("Return")
    at.check(at.wait_for(lambda: at.top_level("Login Complete")), "the question comes up")
    at.key("Return")
    give_focus()

    step("Start: Alt+S; the first panel control has the focus")
    at.key("alt+s")
    at.check(at.wait_for(lambda: focused_name() == "Dome"), "Dome has the focus after Start: %s" % focused_name())
    shot("started")

    step("dome: Space on Dome")
    at.key("space")
    opened = at.wait_for(lambda: "Dome open" in at.heard and panel_value("Telescope", "Dome") == "Open", 20)
    at.check(opened, "the dome opens (the dome reads %r, heard %s)" % (panel_value("Telescope", "Dome"), at.heard))

    step("tracking: Tab, Space")
    at.key("Tab")
    at.check(focused_name() == "Tracking", "Tab moves to Tracking")
    at.key("space")
    at.check(at.wait_for(lambda: panel_value("Telescope", "Tracking") == "ON"), "tracking is on")

    step("photometer view: Tab to Monitor, Space")
    at.key("Tab", "Tab", "Tab", "Tab", "Tab", "Tab")
    at.check(focused_name() == "Monitor", "Tab reaches Monitor past the direction buttons: %s" % focused_name())
    at.key("space")
    at.check(at.wait_for(lambda: view_text().startswith("Photometer view.")), "the view: %s" % view_text())

    step("move with held Space on N (focused): the star moves in the view")
    at.key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    at.check(focused_name() == "N", "Shift+Tab back to N: %s" % focused_name())
    before = offsets(view_text())
    hold("space", 0.6)
    after = offsets(view_text())
    at.check(after is not None and after[0] < before[0], "held Space on N moved the telescope north: %s -> %s" % (before, after))

    step("centre the star with the arrows, by the view's words alone")
    centre_star()
    at.check("Star in aperture" in view_text(), "the view says the star is in the aperture: %s" % view_text())

    step("photometer: F6, Seconds twice (0.1 s), a star reading in V")
    at.key("F6")
    at.check(at.wait_for(lambda: focused_name() == "Filter"), "F6 moves to the photometer")
    at.key("Tab", "space", "space")
    at.check(at.wait_for(lambda: panel_value("Photometer", "Seconds") == "0.1"), "0.1 s")
    at.key("F6")  # back to the telescope
    star_v = take_reading()
    at.check("READ SKY!" in star_v or "Magnitude" in star_v, "the star reading: %s" % star_v)

    step("a sky reading in V: the arrows move the star out of the aperture")
    at.key("F6")
    for _ in range(30):
        if "No star in aperture" in view_text():
            break
        hold("Down", 0.3)
    at.check("No star in aperture" in view_text(), "off the star: %s" % view_text())
    sky_v = take_reading()
    at.check(sky_v.startswith("Sky reading finished. Mean sky V: "), "sky in V: %s" % sky_v)

    step("B: Filter on the photometer, the sky in B, then back onto the star in B")
    at.key("shift+Tab", "shift+Tab", "shift+Tab")
    at.check(focused_name() == "Filter", "Shift+Tab back to Filter: %s" % focused_name())
    at.key("space", "space")
    at.check(at.wait_for(lambda: panel_value("Photometer", "Filter") == "B"), "the filter is B")
    # The star's magnitude needs a sky above nothing: in 0.1 s the B sky gives no count
    # at all now and then, so the B readings last 1 s.
    at.key("Tab", "space")
    at.check(at.wait_for(lambda: panel_value("Photometer", "Seconds") == "1.0"), "1 s for B")
    sky_b = take_reading()
    at.check(sky_b.startswith("Sky reading finished. Mean sky B: "), "sky in B: %s" % sky_b)
    at.key("F6")
    centre_star()
    star_b = take_reading()
    at.check("B: " in star_b, "the star in B, with its magnitude: %s" % star_b)

    step("the log: Alt+R; it takes the focus; Save As CSV with Alt+C, Enter, Enter; Escape closes it")
    give_focus()
    at.key("alt+r")
    log = at.wait_for(lambda: at.top_level("Readings"))
    at.check(log is not None, "the log opens")
    at.check(at.wait_for(lambda: "active" in at.states(at.top_level("Readings"))), "the log is the active window")
    rows = at.find_all(log, "list item")
    at.check(len(rows) == 4, "four rows: %s" % [r.name for r in rows])
    at.key("alt+c")
    at.check(at.wait_for(lambda: at.top_level("Save As CSV")), "the file name dialog")
    at.key("Return")
    at.check(at.wait_for(lambda: at.find(at.app(), "label", None) is not None and
                         any("saved in" in (o.name or "") for o in at.walk(at.app()))), "the readings are saved")
    at.key("Return")
    give_focus_to("Readings")
    at.key("Escape")
    at.check(at.wait_for(lambda: at.top_level("Readings") is None), "Escape closes the log")

    step("the diagram: Alt+D; F6 reaches it; Tab to a button; Space moves the sequence")
    give_focus()
    at.key("alt+d")
    diagram = at.wait_for(lambda: at.top_level("Diagram"))
    at.check(diagram is not None, "the diagram opens")
    modulus = lambda: at.read_out(at.top_level("Diagram"), "(m-M)0")  # noqa: E731
    first = modulus()
    buttons = [b.name for b in at.find_all(diagram, "push button")]
    at.check(len(buttons) >= 5, "the diagram's buttons are named: %s" % buttons)
    give_focus_to("Diagram")
    at.check(at.wait_for(lambda: focused(at.top_level("Diagram")) is not None), "something in the diagram has the focus")
    for _ in range(len(buttons) + 1):
        f = focused(at.top_level("Diagram"))
        if f is not None and f.name and "+" in f.name and "m-M" in f.name.replace(" ", ""):
            break
        at.key("Tab")
    f = focused(at.top_level("Diagram"))
    at.check(f is not None and f.name == "m-M +", "Tab reaches the m-M + button: %s" % (f.name if f else None))
    at.key("space")
    at.check(at.wait_for(lambda: modulus() != first), "Space on it moves the sequence: %s -> %s" % (first, modulus()))
    shot("diagram")
    at.key("Escape")
    at.check(at.wait_for(lambda: at.top_level("Diagram") is None), "Escape closes the diagram")

    step("Quit: Alt+Q, Enter")
    give_focus()
    at.key("alt+q")
    at.check(at.wait_for(lambda: at.top_level("** Exercise Finished? **")), "the quit question")
    at.key("Return")
    ended = at.running.wait(timeout=10)
    at.check(ended == 0, "the program ends")
    at.running = None
    return at.finish()


def shot(name):
    """A screenshot of the display, when asked for (ZELT_KEYS_SHOTS=<folder>)."""
    folder = os.environ.get("ZELT_KEYS_SHOTS")
    if folder:
        at.pump(0.3)
        subprocess.run(["import", "-window", "root", os.path.join(folder, name + ".png")], capture_output=True)


def give_focus():
    give_focus_to(MAIN)


def give_focus_to(title):
    """What a window manager does after a dialog: the window gets the focus back.
    Without one the test does it through X (not the mouse)."""
    at.pump(0.3)
    window = at.top_level(title)
    if window is not None and "active" in at.states(window):
        return
    # With a window manager: what its Alt+Tab does (it may be slow to hand the focus back).
    mode = "windowactivate" if os.environ.get("ZELT_WM") else "windowfocus"
    found = subprocess.run(["xdotool", "search", "--name", "^%s$" % re.escape(title)], capture_output=True, text=True)
    for wid in found.stdout.split():
        subprocess.run(["xdotool", mode, "--sync", wid], capture_output=True, timeout=10)
    at.pump(0.3)


if __name__ == "__main__":
    at.run(main)
