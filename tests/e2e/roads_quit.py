"""Quitting at any moment ends the program normally: by Ctrl+Q, by the settings' Quit and by the
window's close button, during an import, right after start while the library loads, right after
a Duplicate and right after a delete. A deck whose import a quit cut short is whole at the next
start."""
import os

from Xlib import X

from harness import StepFailed, find, find_all, press, wait_until
from make_deck import write_pdf
from roads import BUTTON, TEXT, check, import_file, main_window_shows
from roads_library import delete_by_menu, menu_of
from roads_library_detail import deck_row, open_page

WAYS = ("Ctrl+Q", "Quit Tamvelo", "the close button")
CUT_SHORT = "cut-short"  # the library shows a deck by its file's name
CUT_SHORT_PAGES = 60


def quit_by(c, way):
    """Quits as a user does, and checks the program ended normally."""
    if way == "Ctrl+Q":
        c.screen.activate(c.pid, "Tamvelo")
        c.screen.key("q", modifiers=("Control_L",))
    elif way == "Quit Tamvelo":
        c.screen.activate(c.pid, "Tamvelo")
        c.screen.key("comma", modifiers=("Control_L",))
        press(find(c.pid, name="Quit Tamvelo", role_name=BUTTON, timeout=20))
    else:  # what the title bar's close button does: the window manager asks the window to close
        c.screen._tell_wm(c.screen._client(c.pid, "Tamvelo"), "_NET_CLOSE_WINDOW", [X.CurrentTime, 2])
    process = c.program.process
    wait_until(f"the program to end after {way}", lambda: process.poll() is not None, 60)
    check(process.returncode == 0, f"quitting by {way} ended the program with {process.returncode}")


def start_again(c):
    c.start_program()
    main_window_shows(c)


def imported_deck(c, name, pages):
    deck = os.path.join(c.files, name + ".pdf")
    write_pdf(deck, pages)
    return deck


def road_quit_during_import(c):
    """Each way of quitting, right after Open in the import dialog of a 120-page deck, ends the
    program with 0."""
    for number, way in enumerate(WAYS, 1):
        import_file(c, imported_deck(c, f"quit-import-{number}", 120))
        quit_by(c, way)
        start_again(c)


def road_quit_right_after_start(c):
    """Each way of quitting, as soon as the window shows while the library is still loading,
    ends the program with 0."""
    quit_by(c, "Ctrl+Q")
    for way in WAYS:
        c.start_program()
        find(c.pid, name="Tamvelo", role_name="frame", timeout=60)
        quit_by(c, way)
    start_again(c)


def road_quit_right_after_duplicate(c):
    """Each way of quitting, right after a deck's Duplicate, ends the program with 0."""
    for way in WAYS:
        menu_of(c, deck_row(c, "quit-import-1"), "Duplicate")
        quit_by(c, way)
        start_again(c)


def road_quit_right_after_delete(c):
    """Each way of quitting, right after a deck is deleted, ends the program with 0."""
    for number, way in enumerate(WAYS, 1):
        delete_by_menu(c, deck_row(c, f"quit-import-{number}"))
        quit_by(c, way)
        start_again(c)


def slide_count(c, name):
    """The slide count a deck's library row says, or None while the row is not listed."""
    rows = find_all(c.pid, name=name, role_name="list item")
    return rows[0].description if rows else None


def road_quit_during_import_keeps_slides(c):
    """A deck whose import is cut short by a quit as soon as it shows is listed with all its
    slides after the next start, and its page shows them."""
    import_file(c, imported_deck(c, CUT_SHORT, CUT_SHORT_PAGES))
    find(c.pid, name=f"Slide 1 of {CUT_SHORT_PAGES}", role_name=TEXT, timeout=60)
    quit_by(c, "Ctrl+Q")
    start_again(c)
    deck_row(c, CUT_SHORT)
    expected = f"{CUT_SHORT_PAGES} slides"
    try:
        wait_until(f"the deck listed with {expected}",
                   lambda: (slide_count(c, CUT_SHORT) or "").startswith(expected), 120)
    except StepFailed:
        raise StepFailed(f"the cut-short deck's row says {slide_count(c, CUT_SHORT)!r}")
    open_page(c, CUT_SHORT)
    for number in range(1, 4):
        find(c.pid, f"slide {number}'s thumbnail", name=f"Slide {number}", role_name=("image", "graphic"), timeout=30)
    check(not find_all(c.pid, name="No slides", role_name=TEXT), "the deck's page says 'No slides'")
    c.sweep("cut-short-deck")


ROADS = [road_quit_during_import_keeps_slides, road_quit_during_import, road_quit_right_after_start,
         road_quit_right_after_duplicate, road_quit_right_after_delete]
