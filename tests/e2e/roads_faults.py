"""A deck rehearsed straight after its import, without opening it again from the library: the
run is in the deck's session history. A saved web link moves into a folder by its context
menu's move-to-folder submenu."""
import os
import time

import harness
from harness import find, find_all, find_in, gone, press, wait_until
from make_deck import write_pdf
import roads
from roads import BUTTON, TEXT, signed_in
import roads_library
from roads_rehearsal import SHEET

FRESH = "Fresh import"
CLIPPINGS = "Clippings"  # a folder of these roads' own: the library's roads look for theirs



def road_rehearse_just_imported(c):
    """Import, rehearse the deck the ready state shows, find the run in its history."""
    signed_in(c)
    deck = os.path.join(c.files, FRESH + ".pdf")
    write_pdf(deck, 3)
    roads.import_file(c, deck, from_home=True)
    find(c.pid, name="Slide 1 of 3", role_name=TEXT, timeout=60)
    # The library lists it once it is there; the ready state keeps the imported copy.
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    find(c.pid, name=FRESH, role_name="list item", timeout=60)
    press(find(c.pid, name="Home", role_name=BUTTON))
    find(c.pid, name="Slide 1 of 3", role_name=TEXT, timeout=30)

    press(find(c.pid, name="Rehearsal", role_name=BUTTON))
    sheet = find(c.pid, "the rehearsal sheet", role_name=SHEET)
    press(find_in(sheet, name="Start Rehearsal", role_name=BUTTON))
    find_in(sheet, name="Slide 1 of 3", role_name=TEXT)
    time.sleep(2)  # real time on the slide, so that the run has a length
    press(find_in(sheet, name="Next slide", role_name=BUTTON))
    find_in(sheet, name="Slide 2 of 3", role_name=TEXT)
    time.sleep(1)
    press(find_in(sheet, name="Stop Rehearsal", role_name=BUTTON))
    find_in(sheet, name="Rehearsal Complete", role_name=TEXT)
    press(find_in(sheet, name="Done", role_name=BUTTON))
    gone(c.pid, "the rehearsal sheet", role_name=SHEET)

    press(find(c.pid, name="Analytics", role_name=BUTTON))
    sheet = find(c.pid, "the session history", role_name=SHEET)
    find_in(sheet, name=FRESH, role_name=TEXT)
    find_in(sheet, "the rehearsal in the list", role_name="list item", timeout=30,
            predicate=lambda n: harness.text_of(n).startswith("Rehearsal, "))
    c.sweep("rehearsal-of-fresh-import")
    press(find_in(sheet, name="Done", role_name=BUTTON))
    gone(c.pid, "the session history", role_name=SHEET)


def in_links(node):
    """Whether the node is in the saved links' pane (not the tab strip or the window's title)."""
    return harness.role(node.parent) == "panel"


def on_folder_card(node):
    return harness.text_of(node.parent) == CLIPPINGS and harness.role(node.parent) == BUTTON


def ensure_clippings(c):
    """The folder, made from the saved links' own New Folder button when it is not there yet."""
    if find_all(c.pid, name=CLIPPINGS, role_name=BUTTON, predicate=in_links):
        return
    press(find(c.pid, name="New Folder", role_name=BUTTON))
    sheet = find(c.pid, "the new-folder sheet", role_name="dialog",
                 predicate=lambda n: any(harness.name(child) == "New Folder" for child in harness.children(n)))
    field = find_in(sheet, "the folder's name field", role_name=("text", "entry"))
    harness.focus(field)
    c.screen.type(CLIPPINGS)
    wait_until("the name typed", lambda: harness.text_of_value(field) == CLIPPINGS, 10)
    press(find_in(sheet, name="Save", role_name=BUTTON))
    find(c.pid, "the new folder's card", name=CLIPPINGS, role_name=BUTTON, predicate=in_links, timeout=30)


def folder_card_count(c):
    """The number of links the folder's card counts."""
    node = find(c.pid, "the folder's card count", role_name=TEXT, timeout=30,
                predicate=lambda n: on_folder_card(n) and harness.text_of(n).split()[-1] in ("item", "items"))
    return int(harness.text_of(node).split()[0])


def folder_card_counts(c, count):
    """Waits for the folder's card to count `count` links (looked up afresh: the pane remakes its
    cards when the library changes)."""
    text = f"{count} item" + ("" if count == 1 else "s")
    find(c.pid, f"the folder's card reading {text!r}", name=text, role_name=TEXT, timeout=30, predicate=on_folder_card)


def road_move_web_link_into_folder(c):
    """A page saved from the browser shows on an empty tab's saved links; its menu's submenu
    moves it into a folder, which then counts it and lists it."""
    signed_in(c)
    roads.open_web_deck(c, "plain-deck.html", "Plain Deck", "One")
    press(find(c.pid, name="Save to Library", role_name=BUTTON))
    press(find(c.pid, name="New Tab", role_name=BUTTON))
    ensure_clippings(c)
    link = dict(name="Plain Deck", role_name="list item", predicate=in_links)
    find(c.pid, "the saved link's card", timeout=30, **link)
    before = folder_card_count(c)
    c.sweep("saved-link")
    press(roads_library.move_menu(c, find(c.pid, "the saved link's card", **link), CLIPPINGS))
    folder_card_counts(c, before + 1)
    gone(c.pid, "the link's card at the top level", **link)
    press(find(c.pid, "the folder's card", name=CLIPPINGS, role_name=BUTTON, predicate=in_links))
    find(c.pid, "the link in the folder", timeout=30, **link)
    c.sweep("link-in-folder")
    # Back at the top of the saved links, where the roads after this one expect them.
    crumbs = find_all(c.pid, name="Home", role_name=BUTTON)
    press(max(crumbs, key=lambda n: harness.extents(n)[0]))  # the breadcrumb's, right of the sidebar's
    find(c.pid, "the folder's card at the top level", name=CLIPPINGS, role_name=BUTTON, predicate=in_links, timeout=30)


ROADS = [road_rehearse_just_imported, road_move_web_link_into_folder]
