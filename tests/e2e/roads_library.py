"""The library's roads: a folder is made from the header's add menu, a deck moves into it by its
context menu and by dragging it onto the folder, is starred from its menu and shows in the
starred strip, and is found by the header's search field from outside its folder."""
import os
import time

import pyatspi
from Xlib import X
from Xlib.ext import xtest

import harness
from harness import StepFailed, find, find_all, gone, press, wait_until
from make_deck import write_pdf
from roads import BUTTON, FIRST, TEXT, check, import_file, sign_in

DECK_NAME = "filed"  # the library shows a deck by its file's name
FOLDER = "Talks"
ITEM = "list item"
MENU_ITEM = ("menu item", "check menu item")


def right_click(c, node):
    """A secondary click in the middle of the node, as the mouse gives it."""
    x, y, w, h = harness.extents(node)
    display = c.screen.display
    xtest.fake_input(display, X.MotionNotify, x=int(x + w / 3), y=int(y + h / 2))
    display.sync()
    time.sleep(0.05)
    xtest.fake_input(display, X.ButtonPress, 3)
    display.sync()
    xtest.fake_input(display, X.ButtonRelease, 3)
    display.sync()


def presentations(c):
    press(find(c.pid, name="Presentations", role_name=BUTTON))


def deck_row(c, timeout=20):
    return find(c.pid, f"the row of {DECK_NAME!r}", name=DECK_NAME, role_name=ITEM, timeout=timeout)


def folder_row(c):
    return find(c.pid, f"the folder {FOLDER!r}", name=FOLDER, role_name=BUTTON)


def menu_of(c, node, entry):
    """Opens the node's context menu with a secondary click and chooses the entry; a click the
    X server lost is given again."""
    c.screen.activate(c.pid)
    for attempt in range(3):
        right_click(c, node)
        try:
            item = find(c.pid, f"the menu entry {entry!r}", name=entry, role_name=MENU_ITEM, timeout=5)
            break
        except StepFailed:
            if attempt == 2:
                raise
    press(item)


def at_top_level(c):
    """The top level of the presentations, without a search."""
    presentations(c)
    homes = find_all(c.pid, name="All presentations", role_name=BUTTON)
    if homes:
        press(homes[0])
    clear = find_all(c.pid, name="Clear", role_name=BUTTON)
    if clear:
        press(clear[0])


def ensure_library(c):
    """Signed in, with the deck of these roads in the library (the roads may run alone)."""
    if find_all(c.pid, name="Continue with Google", role_name=BUTTON):
        sign_in(c, FIRST)
        starts = find_all(c.pid, name="Get Started", role_name=BUTTON)
        if starts:
            press(starts[0])
    find(c.pid, name="Presentations", role_name=BUTTON, timeout=60)
    presentations(c)
    if not find_all(c.pid, name=DECK_NAME, role_name=ITEM) and not find_all(c.pid, name=FOLDER, role_name=BUTTON):
        deck = os.path.join(c.files, DECK_NAME + ".pdf")
        write_pdf(deck, 3)
        import_file(c, deck, from_home=True)
        find(c.pid, name="Slide 1 of 3", role_name=TEXT, timeout=60)
        presentations(c)


def road_library_folder_by_menu(c):
    """A new folder from the add menu; the deck's menu moves it in and back to the top level."""
    ensure_library(c)
    at_top_level(c)
    deck_row(c, timeout=30)
    press(find(c.pid, name="Add Presentation", role_name=BUTTON))
    press(find(c.pid, name="New Folder", role_name="menu item"))
    field = find(c.pid, "the folder's name field", role_name=("text", "entry"), name="Folder name")
    harness.focus(field)
    c.screen.type(FOLDER)
    wait_until("the name typed", lambda: harness.text_of_value(field) == FOLDER, 10)
    press(find(c.pid, name="Add", role_name=BUTTON))
    folder = folder_row(c)
    check(folder.description == "0 items", f"the new folder says {folder.description!r}")
    c.shot("library-new-folder")

    menu_of(c, deck_row(c), "Move to Folder")
    press(find(c.pid, f"the folder {FOLDER!r} in the submenu", name=FOLDER, role_name=MENU_ITEM))
    gone(c.pid, "the deck at the top level", name=DECK_NAME, role_name=ITEM)
    wait_until("the folder to count the deck", lambda: folder_row(c).description == "1 item", 10)
    press(folder_row(c))  # opens it
    find(c.pid, "the open folder's crumb", name=FOLDER, role_name=TEXT)
    row = deck_row(c)
    c.shot("library-deck-in-folder")

    menu_of(c, row, "Move to Folder")
    ticked = find(c.pid, name=FOLDER, role_name=MENU_ITEM)
    check(not ticked.getState().contains(pyatspi.STATE_ENABLED), "the deck's own folder can be chosen")
    press(find(c.pid, name="All Presentations", role_name=MENU_ITEM))
    gone(c.pid, "the deck in the folder", name=DECK_NAME, role_name=ITEM)
    press(find(c.pid, name="All presentations", role_name=BUTTON))
    deck_row(c)


def road_library_folder_by_drag(c):
    """Dragging the deck's row onto the folder's row moves it into the folder."""
    ensure_library(c)
    at_top_level(c)
    row, folder = deck_row(c), folder_row(c)
    c.screen.activate(c.pid)
    rx, ry, rw, rh = harness.extents(row)
    fx, fy, fw, fh = harness.extents(folder)
    start, end = (rx + rw / 3, ry + rh / 2), (fx + fw / 3, fy + fh / 2)
    steps = 20
    c.screen.drag([start] + [(start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
                             for i in range(1, steps + 1)])
    gone(c.pid, "the dragged deck at the top level", name=DECK_NAME, role_name=ITEM)
    wait_until("the folder to count the deck", lambda: folder_row(c).description == "1 item", 10)
    c.shot("library-dragged-into-folder")


def road_library_star_and_search(c):
    """The deck's menu stars it; the starred strip shows it; the search finds it in its folder."""
    ensure_library(c)
    at_top_level(c)
    if not find_all(c.pid, name=DECK_NAME, role_name=ITEM):
        press(folder_row(c))
    menu_of(c, deck_row(c), "Add Star")
    find(c.pid, "the starred strip", name="Starred", role_name=("panel", "grouping"))
    find(c.pid, "the deck's starred card", name=DECK_NAME, role_name=BUTTON)
    c.shot("library-starred")

    at_top_level(c)
    field = find(c.pid, "the search field", name="Search", role_name=("text", "entry"))
    harness.focus(field)
    c.screen.type(DECK_NAME[:4])
    wait_until("the query typed", lambda: harness.text_of_value(field) == DECK_NAME[:4], 10)
    deck_row(c)  # found, although it lies in a folder
    gone(c.pid, "the folders while searching", name=FOLDER, role_name=BUTTON)
    c.shot("library-search")
    press(find(c.pid, name="Clear", role_name=BUTTON))
    folder_row(c)


ROADS = [road_library_folder_by_menu, road_library_folder_by_drag, road_library_star_and_search]
