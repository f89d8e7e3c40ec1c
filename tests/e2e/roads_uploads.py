"""A long deck while its slides still go up: listed and marked as uploading, and copies of it
made then each end with every slide's picture on the stand-in. The program reaches the stand-in
through a relay the road holds: once a few of the deck's slides have gone up, the rest wait
unsent until the road has looked (or Duplicate, or the quit, is given), so that comes with the
slides part-way up and the row saying so, on any machine."""
import contextlib
import os
import urllib.parse

from harness import find, find_all, showing, wait_until
from make_deck import write_pdf
from relay import Relay
from roads import TEXT, check, import_file, main_window_shows, signed_in, uploads_settled
from roads_library import menu_of
from roads_library_detail import deck_row
from roads_live import Person
from roads_offline import listed_with
from roads_quit import quit_by

PAGES = 120
SLIDE_UPLOADS = "/storage/v1/object/presentation-assets/"
LANDED = 10  # uploads let through before the hold: five slides' pictures and thumbnails


def uploading(c):
    return [n for n in find_all(c.pid, contains="Uploading, ", role_name=TEXT) if showing(n)]


@contextlib.contextmanager
def through_relay(c):
    """The program started again reaching the stand-in through a relay, for the block; after
    it, the program is stopped and reaches the stand-in itself again."""
    relay = Relay(c.stand_in)
    c.program.stop()
    c.program.configure(relay)
    try:
        c.start_program()
        main_window_shows(c)
        yield relay
        c.program.stop()
    finally:
        c.program.stop(checked=False)
        c.program.configure(c.stand_in)
        relay.close()


@contextlib.contextmanager
def held_part_way(relay):
    """The block's slide uploads, past the first few, wait unsent (none of them lands) until
    the block is done."""
    relay.hold(SLIDE_UPLOADS, passing=LANDED)
    try:
        yield
    finally:
        relay.release()


def marked_uploading(c, relay, name):
    """Waits until the deck's slides are held part-way up and its row says they are going up."""
    deck_row(c, name)
    wait_until(f"{name!r}'s slides held part-way up", lambda: relay.waiting(), 120)
    wait_until(f"{name!r} marked as uploading", lambda: uploading(c), 60)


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


def long_deck(c, name):
    """Signed in, with a deck of PAGES pages written for the road under `name`: its path."""
    signed_in(c)
    deck = os.path.join(c.files, name + ".pdf")
    write_pdf(deck, PAGES)
    return deck


def road_import_listed_while_it_uploads(c):
    """A long deck imported online is listed as soon as its record is kept, marked as uploading
    with its progress, before all of its slides have gone up."""
    name = "listed-while-uploading"
    deck = long_deck(c, name)
    with through_relay(c) as relay:
        with held_part_way(relay):
            import_file(c, deck)
            marked_uploading(c, relay, name)
            c.shot("listed-while-uploading")
        wait_until("its upload to end", lambda: "Successfully ingested presentation" in c.program.log(), 180)
        listed_with(c, name, PAGES, 30)


def road_copy_made_while_the_import_uploads_ends_whole(c):
    """A 120-page deck duplicated while its import's slides go up: after a restart the copy, and
    the original, have all 120 slides' pictures on the stand-in."""
    name = "copied-during-import"
    deck = long_deck(c, name)
    with through_relay(c) as relay:
        with held_part_way(relay):
            import_file(c, deck)
            marked_uploading(c, relay, name)
            duplicate(c, name)
        restart_and_check(c, name, copy_listed(c, name))


def road_copy_made_while_the_replay_uploads_ends_whole(c):
    """A 120-page import quit while its slides go up is finished by the next start's replay; the
    deck duplicated during that replay ends, after a restart, with all 120 slides' pictures."""
    name = "copied-during-replay"
    deck = long_deck(c, name)
    with through_relay(c) as relay:
        with held_part_way(relay):
            import_file(c, deck)
            marked_uploading(c, relay, name)
            quit_by(c, "Ctrl+Q")
        with held_part_way(relay):
            c.start_program()
            main_window_shows(c)
            marked_uploading(c, relay, name)
            duplicate(c, name)
        restart_and_check(c, name, copy_listed(c, name))


ROADS = [road_import_listed_while_it_uploads, road_copy_made_while_the_import_uploads_ends_whole, road_copy_made_while_the_replay_uploads_ends_whole]
