"""Work done while the backend cannot be reached: it waits, marked, and goes up later."""
import os

from harness import StepFailed, find, find_all, gone, press, showing, wait_until
from make_deck import write_pdf
from roads import BUTTON, TEXT, check, dismiss_alerts, import_file, main_window_shows
from roads_library import delete_by_menu, menu_of
from roads_library_detail import deck_row, open_page


def waiting_markers(c):
    return [n for n in find_all(c.pid, name="Waiting to upload") if showing(n)]


def road_offline_import_waits_then_uploads(c):
    """A deck imported while the stand-in is down is listed as waiting to upload; at the next
    launch with the stand-in back it goes up, and the mark goes."""
    deck = os.path.join(c.files, "unplugged.pdf")
    write_pdf(deck, 3)
    c.stand_in.stop()
    try:
        import_file(c, deck)
        find(c.pid, name="Slide 1 of 3", role_name=TEXT, timeout=30)
        dismiss_alerts(c)
        press(find(c.pid, name="Presentations", role_name=BUTTON))
        find(c.pid, name="unplugged", role_name="list item", timeout=30)
        wait_until("the deck marked as waiting to upload", lambda: waiting_markers(c), 30)
        c.shot("waiting-to-upload")
    finally:
        c.stand_in.start()
    c.restart_program()
    press(find(c.pid, name="Presentations", role_name=BUTTON, timeout=60))
    find(c.pid, name="unplugged", role_name="list item", timeout=60)
    wait_until("the waiting mark to go", lambda: not waiting_markers(c), 90)
    check(c.program.log().count("Retried create presentation successfully") >= 1, "the queued create never ran")
    c.sweep("uploaded")


def row_says(c, name):
    """What a deck's library row says after its name (its slide count first), or ''."""
    rows = [n for n in find_all(c.pid, name=name, role_name="list item") if showing(n)]
    return rows[0].description if rows else ""


def listed_with(c, name, slides, timeout):
    expected = f"{slides} slides"
    try:
        wait_until(f"{name!r} listed with {expected}", lambda: row_says(c, name).startswith(expected), timeout)
    except StepFailed:
        raise StepFailed(f"the row of {name!r} says {row_says(c, name)!r}, not {expected}")


def import_while_stand_in_is_down(c, name, pages):
    deck = os.path.join(c.files, name + ".pdf")
    write_pdf(deck, pages)
    c.stand_in.stop()
    import_file(c, deck)
    find(c.pid, name=f"Slide 1 of {pages}", role_name=TEXT, timeout=60)
    dismiss_alerts(c)


def quit_and_start_with_the_stand_in(c):
    from roads_quit import quit_by
    quit_by(c, "Ctrl+Q")
    c.stand_in.start()
    c.start_program()
    main_window_shows(c)


def road_pending_deck_opened_at_once_keeps_its_slides(c):
    """A deck imported while the stand-in was down, opened at the next start before its work
    has gone up, keeps its slides: its page shows them, its row gets its real count the moment
    the work lands, and the stand-in ends with every page."""
    name, pages = "opened-while-pending", 30
    try:
        import_while_stand_in_is_down(c, name, pages)
    finally:
        quit_and_start_with_the_stand_in(c)
    open_page(c, name)  # at once, while its work is still queued
    check(not find_all(c.pid, name="No slides", role_name=TEXT), "the pending deck's page says 'No slides'")
    wait_until("the waiting mark to go", lambda: not waiting_markers(c), 120)
    listed_with(c, name, pages, 30)  # without a restart
    find(c.pid, "the first slide's thumbnail", name="Slide 1", role_name=("image", "graphic"), timeout=30)
    check(not find_all(c.pid, name="No slides", role_name=TEXT), "the deck's page says 'No slides'")
    c.shot("pending-deck-landed")
    c.restart_program()  # what the stand-in holds, with nothing queued any more
    deck_row(c, name)
    listed_with(c, name, pages, 60)


def road_pending_deck_duplicated_ends_whole(c):
    """A copy of a deck whose record has not gone up yet is made on this computer, with its
    slides, and goes up as a deck of its own: whole after a quit right after Duplicate, a start
    with the stand-in back and the original deleted."""
    name, pages = "copied-while-pending", 8
    copy = name + " (Copy)"
    try:
        import_while_stand_in_is_down(c, name, pages)
        menu_of(c, deck_row(c, name), "Duplicate")
        find(c.pid, f"the copy {copy!r}", name=copy, role_name="list item", timeout=30)
        check(not c.program.log().count("Failed to duplicate presentation"), "the duplicate failed")
    finally:
        quit_and_start_with_the_stand_in(c)
    delete_by_menu(c, deck_row(c, name))
    gone(c.pid, "the original's row", name=name, role_name="list item")
    wait_until("the waiting mark to go", lambda: not waiting_markers(c), 120)
    listed_with(c, copy, pages, 30)
    c.restart_program()
    deck_row(c, copy)
    listed_with(c, copy, pages, 60)
    open_page(c, copy)
    find(c.pid, "the copy's first thumbnail", name="Slide 1", role_name=("image", "graphic"), timeout=30)
    c.sweep("pending-copy-landed")


ROADS = [road_offline_import_waits_then_uploads, road_pending_deck_opened_at_once_keeps_its_slides,
         road_pending_deck_duplicated_ends_whole]
