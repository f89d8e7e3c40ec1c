"""Roads through the settings, the support requests and the welcome tour: each settings section
opens its own page from the account menu, the tray's About and Ctrl+comma; the language changes
the texts on screen; start at login writes the desktop's autostart entry; a support request is
opened with a file, read and answered."""
import os

import harness
from harness import find, find_all, gone, press, wait_until
from roads import BUTTON, TEXT, check

TAB = "page tab"
SECTIONS = [("General", "General"), ("Profile", "Account"), ("Permissions", "Connection"),
            ("About", "About"), ("Help Centre", "Help"), ("What's New", "What's New")]


def open_from_account_menu(c, item):
    press(find(c.pid, name=f"Account menu for {c.user[2]}", role_name=BUTTON, timeout=60))
    press(find(c.pid, name=item, role_name=("menu item", BUTTON)))


def close_settings(c):
    press(find(c.pid, name="Close Settings", role_name=BUTTON))
    gone(c.pid, "the settings", name="Close Settings", role_name=BUTTON)


def road_settings_sections(c):
    """The account menu's Settings and Help, and Ctrl+comma, open the settings at their own
    section; each section of the sidebar shows its own page."""
    open_from_account_menu(c, "Settings")
    find(c.pid, name="General", role_name=TEXT)
    for tab, heading in SECTIONS:
        press(find(c.pid, name=tab, role_name=BUTTON))
        find(c.pid, name=heading, role_name=TEXT)
        c.sweep(f"section-{tab}")
        if tab == "Permissions":
            said = find_all(c.pid, name="See what Tamvelo is allowed to do", role_name=TEXT)
            check(len(said) == 1, f"the Permissions page says its subtitle {len(said)} times")
    close_settings(c)
    open_from_account_menu(c, "Help")
    find(c.pid, name="Quick Help", role_name=(TAB, "push button"))
    find(c.pid, name="Help", role_name=TEXT)
    close_settings(c)
    # Ctrl+comma reopens the settings where they were left.
    c.screen.activate(c.pid)
    c.screen.key("comma", modifiers=("Control_L",))
    find(c.pid, name="Help", role_name=TEXT)
    close_settings(c)


def road_settings_preferences(c):
    """Switching the language changes the texts at once and offers a restart; start at login
    writes and removes the autostart entry with the program's own path."""
    open_from_account_menu(c, "Settings")
    press(find(c.pid, name="General", role_name=BUTTON))
    combo = find(c.pid, name="Language", role_name="combo box")
    press(combo)
    press(find(c.pid, name="Deutsch", role_name=("list item", "menu item", "push button")))
    find(c.pid, name="Allgemein", role_name="heading", timeout=30)
    find(c.pid, name="Neustart erforderlich", role_name=TEXT + ("dialog",))
    c.sweep("german")
    press(find(c.pid, name="Später", role_name=BUTTON))
    gone(c.pid, "the restart prompt", name="Später", role_name=BUTTON)
    press(find(c.pid, name="Sprache", role_name="combo box"))
    # English leads the list, scrolled out of the open list's view: a screen reader reaches it all the same.
    press(find(c.pid, name="English", role_name=("list item", "menu item", "push button"), visible=False))
    find(c.pid, name="General", role_name="heading", timeout=30)
    press(find(c.pid, name="Later", role_name=BUTTON))
    gone(c.pid, "the restart prompt", name="Later", role_name=BUTTON)
    # The language in use again: nothing changes, and no restart is asked for.
    press(find(c.pid, name="Language", role_name="combo box"))
    press(find(c.pid, name="English", role_name=("list item", "menu item", "push button"), visible=False))
    find(c.pid, name="General", role_name="heading")
    switch = find(c.pid, name="Open at Login", role_name=("check box", "toggle button", "switch"))
    check(not find_all(c.pid, name="Later", role_name=BUTTON), "choosing the language in use asks for a restart")

    entry = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart", "tamvelo.desktop")
    check(not os.path.exists(entry), "an autostart entry exists before it was asked for")
    press(switch)
    wait_until("the autostart entry", lambda: os.path.exists(entry), 10)
    with open(entry) as f:
        text = f.read()
    program = os.path.join(c.program.folder, "tamvelo")
    check(f'Exec="{program}"' in text, f"the entry does not start {program}: {text!r}")
    c.sweep("open-at-login")
    press(switch)
    wait_until("the autostart entry to go", lambda: not os.path.exists(entry), 10)
    close_settings(c)


def road_support_request(c):
    """A support request with a file attached, from the Help section: it shows in the list, its
    thread shows the message and the file, and a reply joins the thread."""
    open_from_account_menu(c, "Help")
    press(find(c.pid, name="Support", role_name=(TAB, BUTTON)))
    find(c.pid, name="No Requests", role_name=TEXT)
    press(find(c.pid, name="New Request", role_name=BUTTON))
    press(find(c.pid, name="Bug Report", role_name=BUTTON))
    for label, value in (("Subject", "Slides freeze"), ("Message", "The third slide never comes.")):
        field = find(c.pid, name=label, role_name=("text", "entry"))
        harness.focus(field)
        c.screen.type(value)
        wait_until(f"{label} to hold what was typed", lambda: harness.text_of_value(field) == value, 10)
    path = os.path.join(c.files, "freeze-log.txt")
    with open(path, "w") as f:
        f.write("slide 3: timeout\n")
    press(find(c.pid, name="Attach File…", role_name=BUTTON))
    find(c.pid, name="File name:", role_name="text").queryEditableText().setTextContents(path)
    press(find(c.pid, name="Open", role_name=BUTTON))
    find(c.pid, name="freeze-log.txt", role_name=TEXT)
    c.sweep("new-request")
    press(find(c.pid, name="Submit", role_name=BUTTON))
    request = find(c.pid, name="Slides freeze", role_name=("list item", BUTTON), timeout=30)
    press(request)
    find(c.pid, name="Slides freeze", role_name="heading", timeout=30)
    find(c.pid, name="The third slide never comes.", role_name=TEXT, timeout=30)
    find(c.pid, name="freeze-log.txt", role_name=("link", BUTTON))
    reply = find(c.pid, name="Write a reply…", role_name=("text", "entry"))
    harness.focus(reply)
    c.screen.type("It happens every time.\n")
    find(c.pid, name="It happens every time.", role_name=TEXT, timeout=30)
    c.sweep("thread")
    close_settings(c)


def road_welcome_tour(c):
    """The Help section's welcome tour brings the onboarding back from its first step."""
    open_from_account_menu(c, "Help")
    press(find(c.pid, name="Welcome Tour", role_name=(BUTTON, "link")))
    find(c.pid, name="Welcome to Tamvelo", role_name=TEXT, timeout=30)
    c.sweep("tour")
    press(find(c.pid, name="Skip", role_name=BUTTON))
    find(c.pid, name=f"Account menu for {c.user[2]}", role_name=BUTTON, timeout=60)
    close_settings(c)


ROADS = [road_settings_sections, road_settings_preferences, road_support_request, road_welcome_tour]
SCREEN_READER_ROADS = {"road_settings_preferences"}
