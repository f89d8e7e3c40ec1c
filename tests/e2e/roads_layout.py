"""The layout sweep beyond the default window: the main screens maximised, at the smallest size
the window allows, and in Arabic (right to left, after a restart) at the default size. Every showing control must lie in the window, be big
enough to click and be what lies at its centre; no text may be drawn wider than its box."""
import glob
import os
import re

import harness
from harness import find, press, wait_until
from make_deck import write_pdf
from roads import BUTTON, TEXT, import_file

DECK_NAME = "layout"
HERE = os.path.dirname(os.path.abspath(__file__))
STRINGS = os.path.join(HERE, "..", "..", "src", "TamveloCore", "Resources", "Tamvelo_TamveloCore.bundle")


def strings(language):
    """The program's own texts in a language, by key."""
    found = {}
    for path in glob.glob(os.path.join(STRINGS, f"{language}.lproj", "*.strings")):
        with open(path, encoding="utf-8") as f:
            for key, value in re.findall(r'^"([^"]+)"\s*=\s*"((?:[^"\\]|\\.)*)";', f.read(), re.M):
                found[key] = value
    return found


def screens(c, texts, deck=True):
    """Sweeps home (the open deck's ready view), the presentations, the speeches, the account
    menu and the settings' first page."""
    t = lambda key: texts.get(key, key)
    account = t("profile.accountMenu").replace("%@", c.user[2])
    press(find(c.pid, name=t("nav.home"), role_name=BUTTON, timeout=60))
    if deck:
        find(c.pid, what="the ready view", role_name=TEXT, predicate=lambda n: harness.text_of(n).endswith("3"))
    c.sweep("home")
    press(find(c.pid, name=t("nav.presentations"), role_name=BUTTON))
    c.sweep("presentations")
    press(find(c.pid, name=t("nav.scripts"), role_name=BUTTON))
    c.sweep("speeches")
    press(find(c.pid, name=account, role_name=BUTTON))
    find(c.pid, name=t("profile.menu.settings"), role_name=("menu item", BUTTON))
    c.sweep("account-menu")
    press(find(c.pid, name=t("profile.menu.settings"), role_name=("menu item", BUTTON)))
    find(c.pid, name=t("settings.accessibility.closeSettings"), role_name=BUTTON)
    c.sweep("settings")
    press(find(c.pid, name=t("settings.accessibility.closeSettings"), role_name=BUTTON))


def ensure_deck(c):
    """The sweep's own deck, open in the ready view."""
    deck = os.path.join(c.files, DECK_NAME + ".pdf")
    write_pdf(deck, 3)
    import_file(c, deck)
    find(c.pid, name="Slide 1 of 3", role_name=TEXT, timeout=60)


def road_layout_maximised(c):
    """Maximised, the main screens lay out to the larger window."""
    ensure_deck(c)
    c.screen.maximise(c.pid, "Tamvelo", True)
    try:
        frame = find(c.pid, name="Tamvelo", role_name="frame")
        wait_until("the window maximised", lambda: harness.extents(frame)[2] >= c.screen.size()[0] - 2, 10)
        screens(c, strings("en"))
    finally:
        c.screen.maximise(c.pid, "Tamvelo", False)


def road_layout_smallest_window(c):
    """At the smallest size the window allows, 640 x 480, the presentations, a deck's page and
    the speeches lay out within it: the toolbar's actions take a second row, and a click on a
    deck's row shows its page in place of the list, with the way back above it."""
    ensure_deck(c)
    with c.sized(640, 480):
        press(find(c.pid, name="Presentations", role_name=BUTTON, timeout=60))
        row = find(c.pid, "the deck's row", name=DECK_NAME, role_name="list item", timeout=60)
        find(c.pid, "the add menu", name="Add Presentation", role_name=BUTTON)
        c.sweep("presentations-smallest")
        harness.click(row)
        find(c.pid, "the deck's page", name=DECK_NAME, role_name="heading", timeout=20)
        find(c.pid, "the page's Add Link", name="Add Link", role_name=BUTTON, visible=False)
        c.sweep("deck-page-smallest")
        press(find(c.pid, "the way back to the list", name="Library", role_name=BUTTON))
        find(c.pid, "the deck's row again", name=DECK_NAME, role_name="list item", timeout=20)
        press(find(c.pid, name="Speeches", role_name=BUTTON))
        find(c.pid, "the speeches' add menu", name="New Speech", role_name=BUTTON)
        c.sweep("speeches-smallest")


def choose_language(c, texts, language, then):
    """Chooses the language in the settings' combo box (named in `texts`); returns the restart
    prompt's Later button (named in `then`, the chosen language's texts)."""
    t = lambda key: texts.get(key, key)
    press(find(c.pid, name=t("settings.general.language"), role_name="combo box"))
    entry = find(c.pid, name=language, role_name=("list item", "menu item", BUTTON), visible=False)
    # The list opens at the chosen language; one scrolled out of its view is reached as a screen
    # reader does.
    try:
        press(entry)
    except harness.StepFailed:
        harness.act(entry)
    return find(c.pid, name=then["settings.language.restartLater"], role_name=BUTTON, timeout=30)


def road_layout_arabic(c):
    """In Arabic, after the restart the prompt asks for, the main screens lay out right to left;
    the prompt itself fits its text."""
    english, arabic = strings("en"), strings("ar")
    press(find(c.pid, name=f"Account menu for {c.user[2]}", role_name=BUTTON, timeout=60))
    press(find(c.pid, name="Settings", role_name=("menu item", BUTTON)))
    press(find(c.pid, name="General", role_name=BUTTON))
    later = choose_language(c, english, "العربية", arabic)
    find(c.pid, name=arabic["settings.language.restartRequired"], role_name=TEXT + ("dialog",))
    try:
        c.sweep("restart-prompt")
        press(later)
        c.restart_program()
        screens(c, arabic, deck=False)
    finally:
        c.restart_program()  # back to English, however far the road came
        t = lambda key: arabic.get(key, key)
        press(find(c.pid, name=t("profile.accountMenu").replace("%@", c.user[2]), role_name=BUTTON, timeout=60))
        press(find(c.pid, name=t("profile.menu.settings"), role_name=("menu item", BUTTON)))
        press(find(c.pid, name=t("settings.section.general"), role_name=BUTTON))
        press(choose_language(c, arabic, "English", english))
        c.restart_program()
        find(c.pid, name=f"Account menu for {c.user[2]}", role_name=BUTTON, timeout=60)


ROADS = [road_layout_maximised, road_layout_smallest_window, road_layout_arabic]
EXPECTED_FAILURES = {}
