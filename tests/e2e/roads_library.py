"""The library's roads: a folder is made from the header's add menu, a deck moves into it by its
context menu and by dragging it onto the folder (and back onto the home crumb), is starred from
its menu and shows in the starred strip, and is found by the header's search field from outside
its folder; the deck's menu opens from the keyboard, and deleting its folder with it takes its
page away; a deck's Delete asks first, and a search that finds nothing says so."""
import os
import time

import harness
from harness import StepFailed, find, find_all, gone, press, wait_until
from make_deck import write_pdf
from roads import BUTTON, TEXT, check, import_file, signed_in, uploads_settled

DECK_NAME = "filed"  # the library shows a deck by its file's name
FOLDER = "Talks"
ITEM = "list item"
MENU_ITEM = ("menu item", "check menu item")


def move_menu(c, node, folder):
    """The node's move-to-folder submenu, reached with the keyboard as a user may (down to the
    entry, right to open it), and one of its entries."""
    for attempt in range(3):
        entry = menu_of(c, node, "Move to Folder", choose=False)
        menu = entry.parent
        entries = [n for n in harness.children(menu) if harness.role(n) in MENU_ITEM]
        time.sleep(0.5)  # the menu takes the keyboard once it has opened
        for key in ["Down"] * (entries.index(entry) + 1) + ["Right"]:
            c.screen.key(key)
            time.sleep(0.2)
        try:
            return find(c.pid, f"{folder!r} in the submenu", name=folder, role_name=MENU_ITEM, timeout=5)
        except StepFailed:
            for _ in range(2):
                c.screen.key("Escape")
                time.sleep(0.2)
            if attempt == 2:
                raise


def drag(c, source, target):
    """The mouse drags from a third of the way across the source to the target, in small steps."""
    c.screen.activate(c.pid)
    sx, sy, sw, sh = harness.extents(source)
    tx, ty, tw, th = harness.extents(target)
    start, end = (sx + sw / 3, sy + sh / 2), (tx + tw / 2, ty + th / 2)
    steps = 20
    c.screen.drag([start] + [(start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
                             for i in range(1, steps + 1)])


def presentations(c):
    press(find(c.pid, name="Presentations", role_name=BUTTON))


def deck_row(c, timeout=20):
    return find(c.pid, f"the row of {DECK_NAME!r}", name=DECK_NAME, role_name=ITEM, timeout=timeout)


def folder_row(c):
    return find(c.pid, f"the folder {FOLDER!r}", name=FOLDER, role_name=BUTTON)


def open_folder(c):
    """Opens the folder as a screen reader does: a double click on its row only selects it
    (road_library_folder_double_click)."""
    harness.act(folder_row(c))


def menu_of(c, node, entry, choose=True):
    """Opens the node's context menu with a secondary click and chooses the entry; a click the
    X server lost is given again."""
    c.screen.activate(c.pid)
    for attempt in range(3):
        harness.right_click(node)
        try:
            item = find(c.pid, f"the menu entry {entry!r}", name=entry, role_name=MENU_ITEM, timeout=5)
            break
        except StepFailed:
            if attempt == 2:
                raise
    if choose:
        press(item)
    return item


def delete_question(c):
    """The question a deck's Delete asks before the deck goes."""
    return find(c.pid, "the question before the delete", role_name="dialog",
                predicate=lambda n: any(harness.name(d) == "Delete Presentation?" for d in harness.walk(n)))


def delete_by_menu(c, node):
    """The node's menu's Delete, and the Delete of the question it asks."""
    menu_of(c, node, "Delete")
    press(harness.find_in(delete_question(c), "the question's Delete", name="Delete", role_name=BUTTON))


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
    signed_in(c)
    presentations(c)
    if not find_all(c.pid, name=DECK_NAME, role_name=ITEM) and not find_all(c.pid, name=FOLDER, role_name=BUTTON):
        deck = os.path.join(c.files, DECK_NAME + ".pdf")
        write_pdf(deck, 3)
        import_file(c, deck)
        find(c.pid, name="Slide 1 of 3", role_name=TEXT, timeout=60)
        presentations(c)
        find(c.pid, name=DECK_NAME, role_name=ITEM, timeout=60)
        uploads_settled(c)


def create_folder(c, name=FOLDER):
    """The header's add menu, then the new-folder sheet; the new folder's row."""
    press(find(c.pid, name="Add Presentation", role_name=BUTTON))
    press(find(c.pid, name="New Folder", role_name="menu item"))
    sheet = find(c.pid, "the new-folder sheet", role_name="dialog",
                 predicate=lambda n: any(harness.name(child) == "New Folder" for child in harness.children(n)))
    field = harness.find_in(sheet, "the folder's name field", role_name=("text", "entry"))
    harness.focus(field)
    c.screen.type(name)
    wait_until("the name typed", lambda: harness.text_of_value(field) == name, 10)
    press(harness.find_in(sheet, name="Save", role_name=BUTTON))
    return find(c.pid, f"the folder {name!r}", name=name, role_name=BUTTON, timeout=20)


def ensure_folder(c):
    at_top_level(c)
    if not find_all(c.pid, name=FOLDER, role_name=BUTTON):
        create_folder(c)


def road_library_folder_by_menu(c):
    """A new folder from the add menu takes the deck by its menu and gives it back by a drag."""
    ensure_library(c)
    at_top_level(c)
    deck_row(c, timeout=30)
    folder = create_folder(c)
    check(folder.description == "0 items", f"the new folder says {folder.description!r}")
    c.sweep("library-new-folder")

    press(move_menu(c, deck_row(c), FOLDER))
    gone(c.pid, "the deck at the top level", name=DECK_NAME, role_name=ITEM)
    wait_until("the folder to count the deck", lambda: folder_row(c).description == "1 item", 10)
    open_folder(c)
    find(c.pid, "the open folder's crumb", name=FOLDER, role_name=TEXT)
    row = deck_row(c)
    c.sweep("library-deck-in-folder")

    # Dragged onto the home crumb, it goes back to the top level.
    drag(c, row, find(c.pid, name="All presentations", role_name=BUTTON))
    gone(c.pid, "the deck in the folder", name=DECK_NAME, role_name=ITEM)
    press(find(c.pid, name="All presentations", role_name=BUTTON))
    deck_row(c)


def road_library_folder_by_drag(c):
    """Dragging the deck's row onto the folder's row moves it into the folder."""
    ensure_library(c)
    ensure_folder(c)
    drag(c, deck_row(c), folder_row(c))
    gone(c.pid, "the dragged deck at the top level", name=DECK_NAME, role_name=ITEM)
    wait_until("the folder to count the deck", lambda: folder_row(c).description == "1 item", 10)
    c.sweep("library-dragged-into-folder")


def road_library_star_and_search(c):
    """The deck's menu stars it; the starred strip shows it; the search finds it in its folder."""
    ensure_library(c)
    ensure_folder(c)
    if not find_all(c.pid, name=DECK_NAME, role_name=ITEM):
        open_folder(c)
    menu_of(c, deck_row(c), "Add Star")
    find(c.pid, "the starred strip", name="Starred", role_name=("panel", "grouping"))
    find(c.pid, "the deck's starred card", name=DECK_NAME, role_name=BUTTON)
    c.sweep("library-starred")

    at_top_level(c)
    field = find(c.pid, "the search field", name="Search", role_name=("text", "entry"))
    harness.focus(field)
    c.screen.type(DECK_NAME[:4])
    wait_until("the query typed", lambda: harness.text_of_value(field) == DECK_NAME[:4], 10)
    deck_row(c)  # found, although it lies in a folder
    gone(c.pid, "the folders while searching", name=FOLDER, role_name=BUTTON)
    c.sweep("library-search")
    press(find(c.pid, name="Clear", role_name=BUTTON))
    folder_row(c)


def road_library_folder_double_click(c):
    """A double click on a folder's row opens the folder."""
    ensure_library(c)
    ensure_folder(c)
    harness.open_item(folder_row(c))
    find(c.pid, "the open folder's crumb", name=FOLDER, role_name=TEXT, timeout=10)
    at_top_level(c)


def deck_where_it_is(c):
    """The deck's row, in its folder if it was filed there."""
    at_top_level(c)
    if not find_all(c.pid, name=DECK_NAME, role_name=ITEM):
        open_folder(c)
    return deck_row(c)


def do_action(node, wanted):
    """The node's accessible action of that name, as a screen reader runs it."""
    def run(accessible):
        action = accessible.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if wanted not in names:
            raise StepFailed(f"{harness.name(accessible)!r} offers {names}, not {wanted!r}")
        action.doAction(names.index(wanted))
    harness.handle(node).read(wanted, run)


def road_library_menu_by_key(c):
    """A row's menu opens from the keyboard, by the Menu key and by Shift+F10, and by the row's
    show-menu action; Escape closes it."""
    ensure_library(c)
    ensure_folder(c)
    for way in ("Menu", "Shift+F10", "action"):
        row = deck_where_it_is(c)
        harness.focus(row)
        if way == "Menu":
            c.screen.key("Menu")
        elif way == "Shift+F10":
            c.screen.key("F10", modifiers=("Shift_L",))
        else:
            do_action(row, "ShowMenu")
        find(c.pid, f"the row's menu opened by {way}", name="Delete", role_name=MENU_ITEM, timeout=10)
        c.sweep("library-menu-by-key")
        c.screen.key("Escape")
        gone(c.pid, "the row's menu", name="Delete", role_name=MENU_ITEM)


def road_library_folder_deleted_with_the_selected_deck(c):
    """The deck selected inside its folder, the folder deleted from above with its decks: the
    deck's page leaves with it, and the list asks for a selection again."""
    ensure_library(c)
    ensure_folder(c)
    if find_all(c.pid, name=DECK_NAME, role_name=ITEM):
        drag(c, deck_row(c), folder_row(c))
        gone(c.pid, "the deck at the top level", name=DECK_NAME, role_name=ITEM)
    open_folder(c)
    press(deck_row(c))
    find(c.pid, "the deck's page", name=DECK_NAME, role_name="heading", timeout=20, visible=False)
    at_top_level(c)
    find(c.pid, "the deck's page beside the top level", name=DECK_NAME, role_name="heading", visible=False)
    menu_of(c, folder_row(c), "Delete Folder")
    press(find(c.pid, name="Delete Presentations Too", role_name=BUTTON))
    gone(c.pid, "the folder", name=FOLDER, role_name=BUTTON)
    gone(c.pid, "the deleted deck's page", name=DECK_NAME, role_name="heading")
    check(not find_all(c.pid, name="Share", role_name=BUTTON, predicate=lambda n: not n.description),
          "the deleted deck's page still offers Share")
    for control in ("Rehearsal", "Open in Tamvelo Viewer"):
        check(not find_all(c.pid, name=control, role_name=BUTTON), f"the deleted deck's page still offers {control!r}")
    find(c.pid, "the placeholder asking for a selection", name="Select a presentation", role_name=TEXT)
    c.sweep("library-folder-deleted-with-its-decks")


def road_library_delete_asks_first(c):
    """A deck's Delete asks first, saying it goes from every device: Cancel keeps the deck, the
    question's Delete takes it away."""
    ensure_library(c)
    name = "doomed"
    deck = os.path.join(c.files, name + ".pdf")
    write_pdf(deck, 2)
    import_file(c, deck)
    find(c.pid, name="Slide 1 of 2", role_name=TEXT, timeout=60)
    at_top_level(c)
    row = find(c.pid, f"the row of {name!r}", name=name, role_name=ITEM, timeout=60)
    uploads_settled(c)
    menu_of(c, row, "Delete")
    question = delete_question(c)
    harness.find_in(question, "the question's warning", role_name=TEXT,
                    name="This presentation will be deleted from all your devices. This can't be undone.")
    c.sweep("library-delete-question")
    press(harness.find_in(question, "the question's Cancel", name="Cancel", role_name=BUTTON))
    gone(c.pid, "the question", role_name="dialog", predicate=lambda n: harness.same(n, question))
    check(bool(find_all(c.pid, name=name, role_name=ITEM)), "Cancel deleted the deck")
    delete_by_menu(c, find(c.pid, f"the row of {name!r}", name=name, role_name=ITEM))
    gone(c.pid, "the deleted deck's row", name=name, role_name=ITEM)


def road_library_search_without_match(c):
    """A search that finds nothing says so, not that the library is empty; cleared, the decks
    come back."""
    ensure_library(c)
    at_top_level(c)
    field = find(c.pid, "the search field", name="Search", role_name=("text", "entry"))
    harness.focus(field)
    c.screen.type("zzqx")
    wait_until("the query typed", lambda: harness.text_of_value(field) == "zzqx", 10)
    find(c.pid, "the search's answer", name="No Results", role_name=TEXT)
    find(c.pid, "the search's hint", name="Try a different search.", role_name=TEXT)
    check(not find_all(c.pid, name="No Presentations Yet", role_name=TEXT), "the search says the library is empty")
    c.sweep("library-search-without-match")
    press(find(c.pid, name="Clear", role_name=BUTTON))
    gone(c.pid, "the search's answer", name="No Results", role_name=TEXT)


ROADS = [road_library_folder_by_menu, road_library_folder_by_drag, road_library_star_and_search,
         road_library_folder_double_click, road_library_menu_by_key, road_library_folder_deleted_with_the_selected_deck,
         road_library_delete_asks_first, road_library_search_without_match]
# Walked by the keyboard and accessible actions, as a screen-reader user does.
SCREEN_READER_ROADS = {"road_library_menu_by_key"}
EXPECTED_FAILURES = {}
