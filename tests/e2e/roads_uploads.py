"""Copies of a long deck made while its slides still go up: each ends with every slide's picture
on the stand-in. Once the deck's row says it is uploading the stand-in is held still (stopped)
until Duplicate (or the quit) is given, so that comes with the original's slides part-way up on
any machine."""
import contextlib
import os
import signal
import urllib.parse

from harness import find, find_all, showing, wait_until
from make_deck import write_pdf
from roads import TEXT, check, import_file, main_window_shows, signed_in, uploads_settled
from roads_library import menu_of
from roads_library_detail import deck_row
from roads_live import Person
from roads_offline import listed_with
from roads_quit import quit_by

PAGES = 120


def uploading(c):
    return [n for n in find_all(c.pid, contains="Uploading, ", role_name=TEXT) if showing(n)]


@contextlib.contextmanager
def held_while_uploading(c, name):
    """Waits until the deck's row says its slides are going up, then holds the stand-in (it
    answers nothing, so none of them lands) until the block is done."""
    deck_row(c, name)
    wait_until(f"{name!r} marked as uploading", lambda: uploading(c), 120)
    os.kill(c.stand_in.process.pid, signal.SIGSTOP)
    try:
        yield
    finally:
        os.kill(c.stand_in.process.pid, signal.SIGCONT)


def duplicate(c, name):
    menu_of(c, deck_row(c, name), "Duplicate")
    c.shot("duplicated-while-uploading")


def copy_listed(c, name):
    copy = name + " (Copy)"
    find(c.pid, f"the copy {copy!r}", name=copy, role_name="list item", timeout=60)
    check("Failed to duplicate presentation" not in c.program.log(), "the duplicate failed")
    return copy


def stored_pictures(c, name):
    """The slides of the deck named `name` on the stand-in, and how many of them have a picture
    and a thumbnail stored, as its owner reads them there."""
    owner = Person(c.stand_in, c.user)
    decks = owner.rest("GET", "presentations?select=id&deleted_at=is.null&name=eq." + urllib.parse.quote(name))
    check(len(decks) == 1, f"the stand-in has {len(decks)} decks named {name!r}")
    slides = owner.rest("GET", f"slides?select=slide_number,full_image_path,thumbnail_path"
                               f"&presentation_id=eq.{decks[0]['id']}&order=slide_number")
    stored = set()
    for kind in ("full_image_path", "thumbnail_path"):
        paths = [s[kind] for s in slides if s[kind]]
        folders = {p.rsplit("/", 1)[0] for p in paths}
        for folder in folders:
            listed = owner._send("POST", "/storage/v1/object/list/presentation-assets",
                                 {"prefix": folder, "limit": 1000}, owner.token)
            stored |= {folder + "/" + entry["name"] for entry in listed if entry.get("id")}
    whole = [s for s in slides if s["full_image_path"] in stored and s["thumbnail_path"] in stored]
    return len(slides), len(whole)


def every_slide_stored(c, name):
    slides, whole = stored_pictures(c, name)
    check((slides, whole) == (PAGES, PAGES),
          f"{name!r} has {slides} slides on the stand-in, {whole} of them with their pictures; not {PAGES}")


def restart_and_check(c, name, copy):
    uploads_settled(c, 240)
    c.restart_program()
    main_window_shows(c)
    deck_row(c, copy)
    uploads_settled(c, 240)
    listed_with(c, copy, PAGES, 60)
    check(not find_all(c.pid, name="Upload failed"), "a deck is marked as failed")
    for deck in (name, copy):
        every_slide_stored(c, deck)
    c.sweep("copies-landed")


def road_copy_made_while_the_import_uploads_ends_whole(c):
    """A 120-page deck duplicated while its import's slides go up: after a restart the copy, and
    the original, have all 120 slides' pictures on the stand-in."""
    signed_in(c)
    name = "copied-during-import"
    deck = os.path.join(c.files, name + ".pdf")
    write_pdf(deck, PAGES)
    import_file(c, deck)
    with held_while_uploading(c, name):
        duplicate(c, name)
    restart_and_check(c, name, copy_listed(c, name))


def road_copy_made_while_the_replay_uploads_ends_whole(c):
    """A 120-page import quit while its slides go up is finished by the next start's replay; the
    deck duplicated during that replay ends, after a restart, with all 120 slides' pictures."""
    signed_in(c)
    name = "copied-during-replay"
    deck = os.path.join(c.files, name + ".pdf")
    write_pdf(deck, PAGES)
    import_file(c, deck)
    with held_while_uploading(c, name):
        quit_by(c, "Ctrl+Q")
    c.start_program()
    main_window_shows(c)
    with held_while_uploading(c, name):
        duplicate(c, name)
    restart_and_check(c, name, copy_listed(c, name))


ROADS = [road_copy_made_while_the_import_uploads_ends_whole, road_copy_made_while_the_replay_uploads_ends_whole]
