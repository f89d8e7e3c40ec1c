"""Work done while the backend cannot be reached: it waits, marked, and goes up later."""
import os

from harness import find, find_all, press, showing, wait_until
from make_deck import write_pdf
from roads import BUTTON, TEXT, check, dismiss_alerts, import_file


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


ROADS = [road_offline_import_waits_then_uploads]
