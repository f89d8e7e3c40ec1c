"""The library's presentation page and the ways a web presentation comes in: a deck's page
shown beside the list when its row is selected, renamed there and opened in the viewer from there
(and closed there again when it is deleted); a web presentation added through the add sheet; an
address typed on the home page opened in the browser."""
import os
import signal

import pyatspi

import harness
from harness import StepFailed, find, find_all, gone, press, wait_until
from make_deck import write_pdf
from roads import BUTTON, TEXT, check, import_file, main_window_shows, signed_in, uploads_settled
from roads_library import delete_by_menu

DETAIL_DECK = "detail"  # the library shows a deck by its file's name
RENAMED = "Detail review"
WEB_TITLE = "Web talk"
GREYED_LINK = "https://example.com/greyed"

EXPECTED_FAILURES = {}


def deck_row(c, name):
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    return find(c.pid, f"the deck {name!r} in the library", name=name, role_name="list item", timeout=60)


def open_page(c, name):
    """The deck's page, beside the list once its row is selected, scrolled to its top."""
    from roads_library_split import scroll_page_up
    row = deck_row(c, name)
    press(row)
    heading = find(c.pid, f"the page of {name!r}", name=name, role_name="heading", timeout=20, visible=False)
    scroll_page_up(c, row)
    return heading


def ensure_detail_deck(c):
    """Signed in, with the deck of these roads in the library (the roads may run alone)."""
    signed_in(c)
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    try:
        find(c.pid, name=DETAIL_DECK, role_name="list item", timeout=3)
    except StepFailed:
        deck = os.path.join(c.files, DETAIL_DECK + ".pdf")
        write_pdf(deck, 4)
        import_file(c, deck)  # through the add menu's sheet
        deck_row(c, DETAIL_DECK)
        uploads_settled(c)


def road_library_detail_page(c):
    """A deck's page shows its name, where it opens, its slides and its links."""
    ensure_detail_deck(c)
    open_page(c, DETAIL_DECK)
    find(c.pid, name="Open in Tamvelo Viewer", role_name=BUTTON)
    find(c.pid, name="Slides", role_name="heading")
    for number in range(1, 5):
        find(c.pid, f"slide {number}'s thumbnail", name=f"Slide {number}", role_name=("image", "graphic"))
    find(c.pid, name="Links", role_name="heading")
    find(c.pid, name="No links added", role_name=TEXT)
    # An address that is none stays as typed, with a message saying what is wanted.
    from roads_library_split import scroll_page_down
    scroll_page_down(c, find(c.pid, name=DETAIL_DECK, role_name="list item"))
    address = find(c.pid, name="Web address", role_name=("text", "entry"))
    harness.focus(address)
    c.screen.type("javascript:void\n")
    find(c.pid, name="Enter a web address, such as https://example.com.", role_name=("alert", TEXT))
    wait_until("the typed address to stay", lambda: harness.text_of_value(address) == "javascript:void", 10)
    # The list stays beside the page: selecting the deck opened nothing.
    find(c.pid, name=DETAIL_DECK, role_name="list item")
    c.sweep("page")


def usable(node):
    """Whether a screen reader hears the control as one that takes a press: enabled and sensitive."""
    state = node.getState()
    return state.contains(pyatspi.STATE_ENABLED) and state.contains(pyatspi.STATE_SENSITIVE)


def greyed(node):
    """Whether a screen reader hears the control as resting: neither enabled nor sensitive."""
    state = node.getState()
    return not state.contains(pyatspi.STATE_ENABLED) and not state.contains(pyatspi.STATE_SENSITIVE)


def road_library_detail_greyed_add_link(c):
    """While a link being added waits on a stalled stand-in, the page's Add Link rests ("Saving…")
    and a screen reader hears it so, the page's other buttons as usable; once the stand-in
    answers, the link is listed and Add Link is usable again."""
    ensure_detail_deck(c)
    open_page(c, DETAIL_DECK)
    from roads_library_split import scroll_page_down
    scroll_page_down(c, find(c.pid, name=DETAIL_DECK, role_name="list item"))
    address = find(c.pid, name="Web address", role_name=("text", "entry"))
    harness.focus(address)
    c.screen.key("a", modifiers=("Control_L",))  # over what an earlier road left typed there
    c.screen.type(GREYED_LINK)
    wait_until("the typed address", lambda: harness.text_of_value(address) == GREYED_LINK, 10)
    add = find(c.pid, name="Add Link", role_name=BUTTON)
    check(usable(add), "Add Link reads as resting before any add")
    # Held still, the stand-in answers nothing: the add waits as long as the road needs.
    os.kill(c.stand_in.process.pid, signal.SIGSTOP)
    try:
        press(add)
        find(c.pid, "the add waiting on the stand-in", name="Saving…", role_name=TEXT, timeout=20)
        wait_until("Add Link heard as resting", lambda: greyed(add), 10)
        check(usable(find(c.pid, name="New Speech", role_name=BUTTON)), "New Speech reads as resting")
        c.shot("add-link-resting")
    finally:
        os.kill(c.stand_in.process.pid, signal.SIGCONT)
    gone(c.pid, "the add's Saving…", name="Saving…", role_name=TEXT, timeout=30)
    wait_until("Add Link usable again", lambda: usable(add), 10)
    # The link goes again, and the page is as it was.
    press(find(c.pid, "the added link's Delete", name="Delete", role_name=BUTTON, timeout=20))
    find(c.pid, name="No links added", role_name=TEXT, timeout=20)


def road_library_detail_rename(c):
    """Renaming on the page: Edit, a new name and Return; the page and the list show it."""
    open_page(c, DETAIL_DECK)
    press(find(c.pid, name="Edit", role_name=BUTTON))
    field = find(c.pid, name="Name", role_name="text")
    harness.focus(field)
    c.screen.key("a", modifiers=("Control_L",))
    c.screen.type(RENAMED + "\n")
    find(c.pid, "the new name on the page", name=RENAMED, role_name="heading", timeout=20)
    c.sweep("renamed")
    find(c.pid, "the new name in the list", name=RENAMED, role_name="list item", timeout=20)
    check(not find_all(c.pid, name=DETAIL_DECK, role_name="list item"), "the old name is still listed")


def road_library_detail_open_in_viewer(c):
    """The page's 'Open in Tamvelo Viewer' opens the deck in the ready state at slide 1."""
    open_page(c, RENAMED)
    press(find(c.pid, name="Open in Tamvelo Viewer", role_name=BUTTON))
    find(c.pid, "the deck in the viewer", name="Slide 1 of 4", role_name=TEXT, timeout=60)
    c.sweep("opened")


def road_library_deleting_the_open_deck_closes_it(c):
    """The renamed deck open in the viewer, deleted from its row's menu: home shows its own page
    again, not the deck."""
    row = deck_row(c, RENAMED)
    delete_by_menu(c, row)
    gone(c.pid, "the deleted deck's row", name=RENAMED, role_name="list item")
    press(find(c.pid, name="Home", role_name=BUTTON))
    find(c.pid, "home's import button", name="Import", role_name=BUTTON, timeout=20)
    check(not find_all(c.pid, name="Slide 1 of 4", role_name=TEXT), "home still shows the deleted deck")
    check(not find_all(c.pid, name="Start Slideshow", role_name=BUTTON), "home still offers to start the deleted deck")
    c.sweep("home-after-deleting-the-open-deck")


def road_library_add_web_presentation(c):
    """The add menu's sheet saves a web presentation; the same address again is a duplicate."""
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    press(find(c.pid, name="Add Presentation", role_name=BUTTON))
    press(find(c.pid, name="Add Presentation", role_name="menu item"))
    address = find(c.pid, name="URL", role_name="text")
    harness.focus(address)
    c.screen.type("slides.example.com/web-talk")
    find(c.pid, "the platform badge", name="Web Page", role_name=TEXT, timeout=10)
    title = find(c.pid, name="Title", role_name="text")
    harness.focus(title)
    c.screen.type(WEB_TITLE)
    c.sweep("sheet")
    c.screen.key("Return")
    gone(c.pid, "the sheet", name="URL", role_name="text", timeout=20)
    # Saved web presentations are listed with the browser's saved links.
    press(find(c.pid, name="Web", role_name=BUTTON))
    find(c.pid, "the saved web presentation", name=WEB_TITLE, role_name=TEXT, timeout=20)
    c.sweep("saved")
    # Typed again, the address is already in the library and cannot be added twice.
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    press(find(c.pid, name="Add Presentation", role_name=BUTTON))
    press(find(c.pid, name="Add Presentation", role_name="menu item"))
    harness.focus(find(c.pid, name="URL", role_name="text"))
    c.screen.type("https://slides.example.com/web-talk")
    find(c.pid, name="This presentation is already in your library.", role_name=TEXT, timeout=10)
    c.sweep("duplicate")
    c.screen.key("Escape")
    gone(c.pid, "the sheet", name="URL", role_name="text", timeout=20)


def road_home_address_opens_web(c):
    """An address typed in the home page's field, with blanks around it, opens in the browser."""
    c.restart_program()  # a fresh window: home shows its own page, no open deck
    main_window_shows(c)
    press(find(c.pid, name="Home", role_name=BUTTON))
    for tile in ("PDF", "PPTX", "KEY"):
        find(c.pid, name=tile, role_name=TEXT)
    field = find(c.pid, name="Enter a web address", role_name="text")
    c.sweep("home")
    harness.focus(field)
    c.screen.type(f"  {c.site}/keys-deck.html  \n")
    find(c.pid, "the page in the browser", name="Keys Deck", role_name="document web", timeout=30)
    c.shot("browser")

    # A server's answer with an error status is a page too: the stand-in's JSON for an unknown
    # address shows, and no error card covers it.
    press(find(c.pid, name="Home", role_name=BUTTON))
    field = find(c.pid, name="Enter a web address", role_name="text")
    harness.focus(field)
    c.screen.type(f"{c.stand_in.url.rstrip('/')}/\n")
    find(c.pid, "the answer's body in the browser", contains="not_found", timeout=30)
    check(not find_all(c.pid, name="The Page Couldn't Be Loaded"), "the error card covers a page that loaded")
    c.shot("browser-error-status")


ROADS = [road_library_detail_page, road_library_detail_greyed_add_link, road_library_detail_rename,
         road_library_detail_open_in_viewer, road_library_deleting_the_open_deck_closes_it,
         road_library_add_web_presentation, road_home_address_opens_web]
