"""The library's selection and its deck page: a selected deck's page beside the list, the grid's
page on a double click with its bar back, Share from a row's menu, a card and the page, the
deck's speeches (a new one for the deck, an existing one linked, made primary, unlinked), a
rehearsal started from the page and found in its history, and a selection that moves on
showing only the selected deck's links."""
import os
import time

from Xlib import X
from Xlib.ext import xtest

import harness
from harness import StepFailed, find, find_all, find_in, gone, press, wait_until
from make_deck import write_pdf
import roads
from roads import BUTTON, TEXT, check, import_file, signed_in
from roads_library import menu_of
from roads_sharing import close_sheet, dialog

ONE = "splitone"  # the library shows a deck by its file's name
TWO = "splittwo"
NINE = "splitnine"  # more rows of slides than ONE, at either window size
LONG = "splitlong"  # more rows of slides than the maximised window shows
STANDALONE = "Closing remarks"
FOR_DECK = "Opening remarks"
LINK_TITLE = "Handout"
ITEM = "list item"


def presentations(c):
    press(find(c.pid, name="Presentations", role_name=BUTTON))



def ensure_decks(c, *more):
    """Signed in, with this file's two decks of 3 slides in the library, and the (name, slide
    count) decks asked for (the roads may run alone)."""
    signed_in(c)
    for name, slides in ((ONE, 3), (TWO, 3)) + more:
        presentations(c)
        if not find_all(c.pid, name=name, role_name=ITEM):
            deck = os.path.join(c.files, name + ".pdf")
            write_pdf(deck, slides)
            import_file(c, deck)
            find(c.pid, name=f"Slide 1 of {slides}", role_name=TEXT, timeout=60)
    presentations(c)
    in_list_mode(c)
    for name, _ in ((ONE, 3), (TWO, 3)) + more:
        find(c.pid, f"{name!r} in the library", name=name, role_name=ITEM, timeout=60)
    roads.uploads_settled(c)


def in_list_mode(c):
    toggles = find_all(c.pid, name="List View", role_name=BUTTON)
    if toggles:
        press(toggles[0])
        find(c.pid, name="Grid View", role_name=BUTTON)


def select(c, name):
    """The deck's row selected; its page shows beside the list (scrolled as it was). The row."""
    row = find(c.pid, f"the row of {name!r}", name=name, role_name=ITEM, timeout=30)
    press(row)
    find(c.pid, f"the page of {name!r}", name=name, role_name="heading", timeout=20, visible=False)
    return row


def double_click(c, node):
    """Two clicks of the first mouse button at the node's centre, after the tree's hit test says
    the node is what lies there."""
    c.screen.activate(c.pid)
    x, y, w, h = harness.extents(node)
    cx, cy = int(x + w / 2), int(y + h / 3)
    display = c.screen.display
    xtest.fake_input(display, X.MotionNotify, x=cx, y=cy)
    display.sync()
    time.sleep(0.1)
    for _ in range(2):
        xtest.fake_input(display, X.ButtonPress, 1)
        display.sync()
        xtest.fake_input(display, X.ButtonRelease, 1)
        display.sync()
        time.sleep(0.05)


def scroll_page_up(c, row):
    scroll_page_down(c, row, button=4)


def scroll_page_down(c, row, button=5):
    """The mouse wheel turned over the page beside the row until its lower part (links,
    speeches) shows, or (button 4) its top."""
    c.screen.activate(c.pid)
    x, y, w, h = harness.extents(row)
    display = c.screen.display
    xtest.fake_input(display, X.MotionNotify, x=int(x + w + 250), y=int(y + 200))
    display.sync()
    for _ in range(60):
        xtest.fake_input(display, X.ButtonPress, button)
        xtest.fake_input(display, X.ButtonRelease, button)
        display.sync()
        time.sleep(0.02)
    time.sleep(0.3)


def road_library_selection_shows_page_beside_list(c):
    """One click selects a deck: its page stands beside the list, which stays; another click
    moves the page to the other deck."""
    ensure_decks(c)
    select(c, ONE)
    find(c.pid, name=ONE, role_name=ITEM)
    find(c.pid, name=TWO, role_name=ITEM)
    find(c.pid, name="Open in Tamvelo Viewer", role_name=BUTTON)
    c.sweep("one-selected")
    select(c, TWO)
    gone(c.pid, "the first deck's page", name=ONE, role_name="heading")
    check(not find_all(c.pid, name="Select a presentation", role_name=TEXT), "the placeholder shows beside a selection")
    c.sweep("two-selected")


def road_library_grid_double_click(c):
    """In the grid a double click shows the deck's page in place of the grid, under a bar whose
    Library crumb leads back."""
    ensure_decks(c)
    press(find(c.pid, name="Grid View", role_name=BUTTON))
    card = find(c.pid, f"the card of {ONE!r}", name=ONE, role_name=ITEM, timeout=20)
    for attempt in range(3):
        double_click(c, card)
        try:
            find(c.pid, f"the page of {ONE!r}", name=ONE, role_name="heading", timeout=5)
            break
        except StepFailed:
            if attempt == 2:
                raise
    crumb = find(c.pid, name="Library", role_name=BUTTON)
    gone(c.pid, "the grid's cards", name=TWO, role_name=ITEM)
    check(not find_all(c.pid, name="Search", role_name="text"), "the header shows over the grid's page")
    c.sweep("grid-page")
    press(crumb)
    find(c.pid, "the grid again", name=TWO, role_name=ITEM, timeout=20)
    gone(c.pid, "the grid's page", name=ONE, role_name="heading")
    in_list_mode(c)


def road_library_share_from_menu_card_and_page(c):
    """Share opens the deck's share sheet from its row's context menu, its card in the grid and
    its page."""
    ensure_decks(c)
    row = find(c.pid, name=ONE, role_name=ITEM, timeout=30)
    menu_of(c, row, "Share")
    close_sheet(c, dialog(c.pid, "the share sheet from the menu", ONE))

    press(find(c.pid, name="Grid View", role_name=BUTTON))
    card = find(c.pid, f"the card of {ONE!r}", name=ONE, role_name=ITEM, timeout=20)
    press(find_in(card, name="Share", role_name=BUTTON))
    close_sheet(c, dialog(c.pid, "the share sheet from the card", ONE))
    in_list_mode(c)

    scroll_page_up(c, select(c, ONE))
    press(find(c.pid, name="Share", role_name=BUTTON, predicate=lambda n: not n.description))
    sheet = dialog(c.pid, "the share sheet from the page", ONE)
    c.sweep("share-from-page")
    close_sheet(c, sheet)


def new_standalone_speech(c, name):
    press(find(c.pid, name="Speeches", role_name=BUTTON))
    if find_all(c.pid, contains=name, role_name=ITEM):
        return
    press(find(c.pid, name="New Speech", role_name=BUTTON))
    press(find(c.pid, name="New Speech", role_name="menu item"))
    write_speech(c, name)


def write_speech(c, name, title="New Speech"):
    find(c.pid, name=title, role_name="heading")
    field = find(c.pid, name="Name", role_name=("text", "entry"))
    harness.focus(field)
    c.screen.type(name)
    wait_until("the name typed", lambda: name in harness.text_of_value(field), 10)
    press(find(c.pid, name="Create", role_name=BUTTON))
    gone(c.pid, "the new-speech sheet", name=title, role_name="heading")


def figures_in_view(c, title):
    """The new-speech sheet's word and time figures show without scrolling: they lie inside it."""
    sheet = find(c.pid, "the new-speech sheet", role_name="dialog", predicate=lambda n: any(
        harness.matches(x, name=title, role_name="heading") for x in harness.walk(n, 12)))
    for name in ("Words: 0", "Estimated time: Less than a minute"):
        figure = find_in(sheet, f"the figure {name!r}", name=name, role_name=TEXT)
        if not harness.inside(harness.extents(figure), harness.extents(sheet)):
            raise StepFailed(f"{harness.describe(figure)} lies outside the sheet {harness.extents(sheet)}: "
                             "it shows only when scrolled to")


def speech_on_page(c, name, **criteria):
    return find(c.pid, f"{name!r} on the deck's page", name=name, role_name=TEXT, timeout=20, **criteria)


def road_library_deck_speeches(c):
    """From the deck's page: a new speech written for the deck, a standalone one linked, made
    the primary speech, then unlinked."""
    ensure_decks(c)
    new_standalone_speech(c, STANDALONE)
    presentations(c)
    scroll_page_down(c, select(c, ONE))

    press(find(c.pid, name="New Speech", role_name=BUTTON))
    find(c.pid, name="This speech will be linked to the current presentation.", role_name=TEXT)
    figures_in_view(c, "Add Speech")
    write_speech(c, FOR_DECK, title="Add Speech")
    speech_on_page(c, FOR_DECK)

    press(find(c.pid, name="Link Existing Speech", role_name=BUTTON))
    sheet = find(c.pid, "the link sheet", role_name="dialog", predicate=lambda n: any(
        harness.matches(x, name="Select a Speech", role_name="heading") for x in harness.walk(n, 12)))
    c.sweep("link-sheet")
    press(find_in(sheet, "the standalone speech's Link Speech", name="Link Speech", role_name=BUTTON,
                  predicate=lambda n: n.description == STANDALONE))
    wait_until("the link sheet to close", lambda: not harness.showing(sheet), 20)
    scroll_page_down(c, find(c.pid, name=ONE, role_name=ITEM))  # the sweep's maximised window showed it all,
    # which scrolls the page back to its top at the default size
    speech_on_page(c, STANDALONE)

    press(find(c.pid, name="Set as Primary", role_name=BUTTON, predicate=lambda n: n.description == STANDALONE))
    wait_until("the linked speech to be primary", lambda: not find_all(
        c.pid, name="Set as Primary", role_name=BUTTON, predicate=lambda n: n.description == STANDALONE), 20)
    find(c.pid, name="Primary", role_name=TEXT)
    c.sweep("primary")
    scroll_page_down(c, find(c.pid, name=ONE, role_name=ITEM))

    press(find(c.pid, name="Unlink", role_name=BUTTON, predicate=lambda n: n.description == STANDALONE))
    gone(c.pid, "the unlinked speech on the page", name=STANDALONE, role_name=TEXT)
    speech_on_page(c, FOR_DECK)
    press(find(c.pid, name="Speeches", role_name=BUTTON))
    find(c.pid, name=f"{STANDALONE}, standalone script", role_name=ITEM, timeout=20)
    find(c.pid, name=f"{FOR_DECK}, linked to a presentation", role_name=ITEM)
    c.sweep("speeches-after")


def road_library_rehearse_from_page(c):
    """The deck's page starts its rehearsal; the run shows in the page's analytics."""
    ensure_decks(c)
    scroll_page_up(c, select(c, TWO))
    press(find(c.pid, name="Rehearsal", role_name=BUTTON))
    sheet = find(c.pid, "the rehearsal sheet", role_name="dialog",
                 predicate=lambda n: bool(find_all_in(n, name="Start Rehearsal", role_name=BUTTON)))
    find_in(sheet, name=TWO, role_name=TEXT)
    press(find_in(sheet, name="Start Rehearsal", role_name=BUTTON))
    find_in(sheet, name="Slide 1 of 3", role_name=TEXT)
    time.sleep(2)
    press(find_in(sheet, name="Next slide", role_name=BUTTON))
    find_in(sheet, name="Slide 2 of 3", role_name=TEXT)
    time.sleep(1)
    press(find_in(sheet, name="Stop Rehearsal", role_name=BUTTON))
    find_in(sheet, name="Rehearsal Complete", role_name=TEXT)
    press(find_in(sheet, name="Done", role_name=BUTTON))
    gone(c.pid, "the rehearsal sheet", name="Rehearsal Complete", role_name=TEXT)

    press(find(c.pid, name="Analytics", role_name=BUTTON))
    history = find(c.pid, "the session history", role_name="dialog",
                   predicate=lambda n: bool(find_all_in(n, name=TWO, role_name=TEXT)))
    find_in(history, "the rehearsal in the history", role_name=ITEM, timeout=30,
            predicate=lambda n: harness.text_of(n).startswith("Rehearsal, "))
    c.sweep("history")
    press(find_in(history, name="Done", role_name=BUTTON))
    wait_until("the history to close", lambda: not harness.showing(history), 20)


def find_all_in(node, **criteria):
    return [n for n in harness.walk(node, 30) if harness.matches(n, **criteria)]


def ensure_link(c):
    """The shown page (scrolled to its links) lists the link LINK_TITLE, added there when missing."""
    if find_all(c.pid, name=LINK_TITLE, role_name=TEXT):
        return
    url = find(c.pid, name="Web address", role_name="text")
    harness.focus(url)
    c.screen.type("example.com/handout")
    title = find(c.pid, name="Title", role_name="text")
    harness.focus(title)
    c.screen.type(LINK_TITLE + "\n")
    find(c.pid, "the new link", name=LINK_TITLE, role_name=TEXT, timeout=20)


def road_library_selection_moves_while_page_loads(c):
    """A link added on one deck's page; the selection moved to the other deck at once and back:
    each page lists only its own deck's links."""
    ensure_decks(c)
    scroll_page_down(c, select(c, ONE))
    ensure_link(c)
    # Moved on before the page could answer: the other deck's page never lists the link.
    two = find(c.pid, name=TWO, role_name=ITEM)
    press(two)
    check(not find_all(c.pid, name=LINK_TITLE, role_name=TEXT, visible=False), "the first deck's link shows under the second")
    find(c.pid, f"the page of {TWO!r}", name=TWO, role_name="heading", timeout=20, visible=False)
    scroll_page_down(c, two)
    find(c.pid, name="No links added", role_name=TEXT, timeout=20)
    check(not find_all(c.pid, name=LINK_TITLE, role_name=TEXT, visible=False), "the first deck's link shows under the second")
    c.sweep("other-deck")
    scroll_page_down(c, select(c, ONE))
    find(c.pid, "the link back on its deck's page", name=LINK_TITLE, role_name=TEXT, timeout=20)


def page_shows(c, name, scroll):
    """The deck's row clicked while its page may still be laying out the last deck's: the program
    goes on, and the page of ONE lists its link and linked speech, another deck's neither."""
    row = find(c.pid, f"the row of {name!r}", name=name, role_name=ITEM, timeout=30)
    press(row)
    wait_until(f"the page of {name!r}", lambda: not c.program.running() or find_all(
        c.pid, name=name, role_name="heading", visible=False), 20)
    check(c.program.running(), f"the program ended ({c.program.process.returncode}) as the page of {name!r} came")
    scroll(c, row)
    for text in (LINK_TITLE, FOR_DECK):
        wait_until(f"{text!r} {'on' if name == ONE else 'off'} the page of {name!r}",
                   lambda: bool(find_all(c.pid, name=text, role_name=TEXT, visible=False)) == (name == ONE), 20)


def road_library_selection_leaves_deck_with_link_and_speech(c):
    """The selection moved back and forth between a deck whose page lists a saved link and a
    linked speech and a deck with more rows of slides, the page at its top and scrolled down, at
    the default size and maximised: the program goes on and each page lists its own deck's, and
    starts with an empty link form."""
    ensure_decks(c, (NINE, 9))
    scroll_page_down(c, select(c, ONE))
    ensure_link(c)
    if not find_all(c.pid, name=FOR_DECK, role_name=TEXT):
        press(find(c.pid, name="New Speech", role_name=BUTTON))
        write_speech(c, FOR_DECK, title="Add Speech")
        scroll_page_down(c, find(c.pid, name=ONE, role_name=ITEM))
        speech_on_page(c, FOR_DECK)

    def back_and_forth():
        for scroll in (scroll_page_down, scroll_page_up):
            page_shows(c, NINE, scroll)
            page_shows(c, ONE, scroll)
    back_and_forth()
    with c.maximised():
        back_and_forth()
    check(c.program.running(), "the program ended when the window came back to its size")
    c.sweep("deck-with-link-and-speech")

    # An address typed on one deck's link form is not on the next page's, nor on its own again.
    typed = "example.com/typed-for-one"
    scroll_page_down(c, find(c.pid, name=ONE, role_name=ITEM))  # the sweep's maximised window scrolled it up
    address = find(c.pid, name="Web address", role_name="text")
    harness.focus(address)
    c.screen.type(typed)
    wait_until("the address typed", lambda: harness.text_of_value(address) == typed, 10)
    for name in (NINE, ONE):
        page_shows(c, name, scroll_page_down)
        field = find(c.pid, name="Web address", role_name="text")
        check(harness.text_of_value(field) == "", f"the page of {name!r} holds the address typed before on another")


def road_library_page_lower_part_in_place(c):
    """A long deck's page, the window then maximised: its links and speeches stand where its
    slides end for assistive tools as well, also before the page is scrolled to them."""
    ensure_decks(c, (LONG, 45))
    row = select(c, LONG)
    scroll_page_up(c, row)

    def below_heading():
        heading = find(c.pid, name="Slides", role_name="heading", visible=False)
        button = find(c.pid, name="Add Link", role_name=BUTTON, visible=False)
        return harness.extents(button)[1] - harness.extents(heading)[1]
    with c.maximised():
        unseen = below_heading()
        scroll_page_down(c, row)
        find(c.pid, name="Add Link", role_name=BUTTON)
        seen = below_heading()
        check(abs(seen - unseen) <= 2, f"'Add Link' lay {unseen} px below the slides' heading out of view, {seen} px in view")
        c.sweep("long-deck-page-end")


ROADS = [road_library_selection_shows_page_beside_list, road_library_grid_double_click,
         road_library_share_from_menu_card_and_page, road_library_deck_speeches, road_library_rehearse_from_page,
         road_library_selection_moves_while_page_loads, road_library_selection_leaves_deck_with_link_and_speech,
         road_library_page_lower_part_in_place]
