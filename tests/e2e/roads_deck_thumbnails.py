"""A deck's page after another deck's page was scrolled to its end, straight or after a folder's
row was clicked and a search typed and cleared: its slides' thumbnails are its own, from the
page's top, numbered from 1 in the grid's order and drawn with this deck's slides."""
import os

import harness
from harness import StepFailed, find, find_all, gone, press, wait_until
from make_deck import COLOURS, write_pdf
from roads import BUTTON, TEXT, check, colour_share, import_file, signed_in, uploads_settled
from roads_library import create_folder
from roads_library_split import in_list_mode, presentations, scroll_page_down

FOLDER = "Archive"
# At the top level, shown by their files' names; both of 30 slides, each slide coloured apart
# from the other deck's slide of the same number (make_deck's colours from this first one).
DECKS = {"thirty": 0, "closing": 3}
SLIDES = 30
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


def ensure_decks_and_folder(c):
    """Signed in, with the two decks of 30 slides and the folder at the top level (the road may
    run alone)."""
    signed_in(c)
    presentations(c)
    in_list_mode(c)
    at_top_level(c)
    if not find_all(c.pid, name=FOLDER, role_name=BUTTON):
        create_folder(c, FOLDER)
    for name in DECKS:
        at_top_level(c)
        if find_all(c.pid, name=name, role_name=ITEM):
            continue
        deck = os.path.join(c.files, name + ".pdf")
        write_pdf(deck, SLIDES, first_colour=DECKS[name])
        import_file(c, deck)
        find(c.pid, name=f"Slide 1 of {SLIDES}", role_name=TEXT, timeout=60)
        at_top_level(c)
        find(c.pid, f"{name!r} in the library", name=name, role_name=ITEM, timeout=30)
    uploads_settled(c)


def search_and_clear(c, query, found, hidden):
    """The query typed in the search field finds `found` and not `hidden`; then it is cleared."""
    field = find(c.pid, "the search field", name="Search", role_name=("text", "entry"))
    harness.focus(field)
    c.screen.type(query)
    wait_until("the query typed", lambda: harness.text_of_value(field) == query, 10)
    find(c.pid, f"{found!r} found", name=found, role_name=ITEM)
    gone(c.pid, f"{hidden!r} while searching", name=hidden, role_name=ITEM)
    c.shot("searching")
    press(find(c.pid, name="Clear", role_name=BUTTON))
    wait_until("the search cleared", lambda: harness.text_of_value(field) == "", 10)
    find(c.pid, f"{hidden!r} again", name=hidden, role_name=ITEM)


def thumbnails(c):
    """The page's slide thumbnails that show, in the grid's reading order: (number, extents)."""
    shown = []
    for node in find_all(c.pid, role_name=("image", "graphic")):
        label = harness.name(node)
        if label.startswith("Slide ") and label[6:].isdigit():
            shown.append((int(label[6:]), harness.extents(node)))
    return sorted(shown, key=lambda t: (t[1][1], t[1][0]))


def drawn_share(image, box, deck, number):
    """How much of the thumbnail's picture (inside its cell's frame) has the colour of that slide
    of that deck."""
    x, y, w, h = box
    frame = (x + 8, y + 8, w - 16, (w - 12) * 9 / 16 - 4)
    return colour_share(image, frame, COLOURS[(DECKS[deck] + number - 1) % len(COLOURS)])


def page_shows_its_own_thumbnails(c, name):
    """The page of `name`: from its top, the thumbnails that show are slides 1, 2, 3 ... in the
    grid's order, each drawn with its own slide of this deck."""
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
        return [number for number, box in thumbnails(c) if drawn_share(image, box, name, number) < 0.25]
    try:
        wait_until(f"the thumbnails of {name!r} drawn", lambda: not blank(), 20)
    except StepFailed:
        c.shot("thumbnails-blank")
        raise StepFailed(f"the page of {name!r} shows the thumbnails {blank()} without its own slides")


def road_deck_page_thumbnails_after_search_in_folder(c):
    """One deck's page shown and scrolled to its end, then the other deck's row clicked: straight
    away, and (four times, back and forth) after a click on a folder's row took the page away and a
    search for the other deck was typed and cleared. Each page shows its own thumbnails from its
    top, numbered from 1 and drawn."""
    ensure_decks_and_folder(c)
    wanted, shown = DECKS
    direct = True
    for _ in range(5):
        at_top_level(c)
        row = find(c.pid, f"the row of {shown!r}", name=shown, role_name=ITEM, timeout=20)
        press(row)
        page_shows_its_own_thumbnails(c, shown)
        scroll_page_down(c, row)  # to the page's end, where its last slides' cells show
        if direct:  # straight from the scrolled page to the other deck's
            direct = False
        else:
            press(folder_row(c))
            search_and_clear(c, wanted[:4], found=wanted, hidden=shown)
        press(find(c.pid, f"the row of {wanted!r}", name=wanted, role_name=ITEM, timeout=20))
        page_shows_its_own_thumbnails(c, wanted)
        shown, wanted = wanted, shown
    c.sweep("deck-page-after-search")
    check(not find_all(c.pid, name="No slides", role_name=TEXT), "a page says it has no slides")
    c.restart_program()  # a fresh window for the next road: home shows its own page, no open deck


ROADS = [road_deck_page_thumbnails_after_search_in_folder]
