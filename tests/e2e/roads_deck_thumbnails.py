"""A deck's page after a search in a folder: its slides' thumbnails are its own, numbered from 1
in the grid's order and drawn, however the page went before (another deck's page scrolled to its
end, a search typed and cleared)."""
import os

import harness
from harness import StepFailed, find, find_all, gone, press, wait_until
from make_deck import COLOURS, write_pdf
from roads import BUTTON, TEXT, check, import_file
from roads_library import move_menu
from roads_library_split import in_list_mode, presentations, scroll_page_down, signed_in

FOLDER = "Thirty slides"
DECKS = ("thirtyone", "thirtytwo")  # the library shows a deck by its file's name; both of 30 slides
SLIDES = 30
QUERY = "thir"
ITEM = "list item"

EXPECTED_FAILURES = {}


def folder_row(c):
    return find(c.pid, f"the folder {FOLDER!r}", name=FOLDER, role_name=BUTTON, timeout=20)


def at_top_level(c):
    """The presentations' top level, whose rows hold the folder's."""
    presentations(c)
    homes = find_all(c.pid, name="All presentations", role_name=BUTTON)
    if homes:
        press(homes[0])


def make_folder(c):
    """The header's add menu, then the new-folder sheet."""
    press(find(c.pid, name="Add Presentation", role_name=BUTTON))
    press(find(c.pid, name="New Folder", role_name="menu item"))
    sheet = find(c.pid, "the new-folder sheet", role_name="dialog",
                 predicate=lambda n: any(harness.name(child) == "New Folder" for child in harness.children(n)))
    field = harness.find_in(sheet, "the folder's name field", role_name=("text", "entry"))
    harness.focus(field)
    c.screen.type(FOLDER)
    wait_until("the name typed", lambda: harness.text_of_value(field) == FOLDER, 10)
    press(harness.find_in(sheet, name="Save", role_name=BUTTON))
    folder_row(c)


def open_folder(c):
    at_top_level(c)
    harness.act(folder_row(c))  # a screen reader's press opens it; a mouse's click only selects it
    find(c.pid, "the open folder's crumb", name=FOLDER, role_name=TEXT, timeout=10)


def ensure_folder_of_decks(c):
    """Signed in, with the folder holding the two decks of 30 slides (the road may run alone)."""
    signed_in(c)
    presentations(c)
    in_list_mode(c)
    at_top_level(c)
    if not find_all(c.pid, name=FOLDER, role_name=BUTTON):
        make_folder(c)
    for name in DECKS:
        open_folder(c)
        if find_all(c.pid, name=name, role_name=ITEM):
            continue
        at_top_level(c)
        if not find_all(c.pid, name=name, role_name=ITEM):
            deck = os.path.join(c.files, name + ".pdf")
            write_pdf(deck, SLIDES)
            import_file(c, deck)
            find(c.pid, name=f"Slide 1 of {SLIDES}", role_name=TEXT, timeout=60)
            at_top_level(c)
        # Filed at the top level: moved into the folder by its menu.
        row = find(c.pid, f"{name!r} at the top level", name=name, role_name=ITEM, timeout=30)
        press(move_menu(c, row, FOLDER))
        gone(c.pid, f"{name!r} at the top level", name=name, role_name=ITEM)
        open_folder(c)
        find(c.pid, f"{name!r} in the folder", name=name, role_name=ITEM, timeout=20)


def search_and_clear(c):
    field = find(c.pid, "the search field", name="Search", role_name=("text", "entry"))
    harness.focus(field)
    c.screen.type(QUERY)
    wait_until("the query typed", lambda: harness.text_of_value(field) == QUERY, 10)
    for name in DECKS:
        find(c.pid, f"{name!r} found", name=name, role_name=ITEM)
    press(find(c.pid, name="Clear", role_name=BUTTON))
    wait_until("the search cleared", lambda: harness.text_of_value(field) == "", 10)


def thumbnails(c):
    """The page's slide thumbnails that show, in the grid's reading order: (number, extents)."""
    shown = []
    for node in find_all(c.pid, role_name=("image", "graphic")):
        label = harness.name(node)
        if label.startswith("Slide ") and label[6:].isdigit():
            shown.append((int(label[6:]), harness.extents(node)))
    return sorted(shown, key=lambda t: (t[1][1], t[1][0]))


def drawn_share(image, box, number):
    """How much of the thumbnail's picture (inside its cell's frame) has its slide's colour."""
    x, y, w, h = box
    frame = (x + 8, y + 8, w - 16, (w - 12) * 9 / 16 - 4)
    from roads import colour_share
    return colour_share(image, frame, COLOURS[(number - 1) % len(COLOURS)])


def page_shows_its_own_thumbnails(c, name):
    """The page of `name`: from its top, the thumbnails that show are slides 1, 2, 3 ... in the
    grid's order, each drawn with its own slide."""
    find(c.pid, f"the page of {name!r}", name=name, role_name="heading", timeout=20, visible=False)
    wait_until(f"the thumbnails of {name!r}", lambda: len(thumbnails(c)) >= 4, 20)
    numbers = lambda: [number for number, _ in thumbnails(c)]
    try:
        wait_until(f"the thumbnails of {name!r} numbered 1, 2, 3 ... from the top",
                   lambda: numbers() == list(range(1, len(numbers()) + 1)), 10)
    except StepFailed:
        c.shot("thumbnails-out-of-order")
        raise StepFailed(f"the page of {name!r} shows the thumbnails {numbers()} from its top")

    def blank():
        image = c.screen.grab()
        return [number for number, box in thumbnails(c) if drawn_share(image, box, number) < 0.25]
    try:
        wait_until(f"the thumbnails of {name!r} drawn", lambda: not blank(), 20)
    except StepFailed:
        c.shot("thumbnails-blank")
        raise StepFailed(f"the page of {name!r} shows the thumbnails {blank()} without their slides")


def road_deck_page_thumbnails_after_search_in_folder(c):
    """In a folder, one deck's page scrolled to its end, a search typed and cleared, then the
    other deck's row clicked, and again as a user comes to the folder afresh: each page shows its
    own thumbnails, numbered from 1 and drawn."""
    ensure_folder_of_decks(c)
    first, second = DECKS
    for _ in range(3):
        open_folder(c)
        row = find(c.pid, f"the row of {first!r}", name=first, role_name=ITEM, timeout=20)
        press(row)
        page_shows_its_own_thumbnails(c, first)
        scroll_page_down(c, row)  # the page's end: its last slides' cells
        search_and_clear(c)
        press(find(c.pid, f"the row of {second!r}", name=second, role_name=ITEM, timeout=20))
        page_shows_its_own_thumbnails(c, second)
        first, second = second, first
    c.sweep("deck-page-after-search")
    check(not find_all(c.pid, name="No slides", role_name=TEXT), "a page says it has no slides")


ROADS = [road_deck_page_thumbnails_after_search_in_folder]
