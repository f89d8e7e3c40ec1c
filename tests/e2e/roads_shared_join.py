"""Joining a live session from a shared deck's page, between two programs on one stand-in: the
owner shares a deck by e-mail and presents it; the guest accepts, opens the deck's page in the
sharing hub, joins its audience there and follows the owner's slides on that page, while the
window behind keeps its content."""
import os

import harness
import roads
from harness import find, find_all, press, wait_until
from make_deck import write_pdf
from roads_sharing import Other, accept, invite, past_onboarding, shared_deck_page, signed_in

OWNER = ("gil@example.com", "gil-presents-pass", "Gil Owner")
GUEST = ("hana@example.com", "hana-follows-pass", "Hana Guest")
DECK = "joinable-deck"

BUTTON = roads.BUTTON
TEXT = roads.TEXT


def accept_in_hub(b, deck):
    press(find(b.pid, name="Shared", role_name=BUTTON))
    accept(b, deck)


def audience_leave(page):
    """The session card's Leave Session, named apart from the share's Leave at the page's foot."""
    roads.check(len([n for n in harness.walk(page) if harness.matches(n, name="Leave", role_name=BUTTON)]) == 1,
                "the page has more than the share's one Leave")
    return harness.find_in(page, "the session card's Leave Session", name="Leave Session", role_name=BUTTON)


def road_join_from_shared_deck(c):
    """B joins A's live session from the page of the deck A shared, and follows A's slides there."""
    guest_program = harness.Program(c.args.bin, os.path.join(c.scratch, "app-joiner"),
                                    os.path.join(c.shots, "tamvelo-joiner.log"))
    guest_program.configure(c.stand_in)
    session = harness.PrivateSession(os.path.join(c.scratch, "session-joiner"))
    b = Other(c, guest_program)
    presenter = None
    try:
        session.start()
        guest_program.start(env=session.env())
        wait_until("the guest's program on the accessibility bus", lambda: harness.applications(b.pid), 60)
        signed_in(b, GUEST)

        past_onboarding(c)  # a road before may leave onboarding open
        signed_in(c, OWNER)
        deck = os.path.join(c.files, DECK + ".pdf")
        write_pdf(deck, 12)
        done = c.program.log().count("Successfully ingested")
        roads.import_file(c, deck)
        find(c.pid, name="Slide 1 of 12", role_name=TEXT, timeout=60)
        wait_until("the deck's upload", lambda: c.program.log().count("Successfully ingested") > done, 90)
        invite(c, DECK, GUEST)
        accept_in_hub(b, DECK)

        # Nothing is live yet: the page offers no way into an audience.
        page = shared_deck_page(b, OWNER[2], DECK)
        harness.find_in(page, "the viewer role", name="Viewer", role_name=TEXT)
        harness.find_in(page, "the page's inviter", name=OWNER[2], role_name=TEXT)
        roads.check(not [n for n in harness.walk(page) if harness.matches(n, name="Join", role_name=BUTTON)],
                    "the page offers joining while nothing is live")
        b.shot("page-not-live")
        press(harness.find_in(page, name="Done", role_name=BUTTON))

        # A presents the deck, opened from the library so that the session names the deck B was given.
        roads.open_from_library(c, DECK, 12)
        press(find(c.pid, name="Start Slideshow", role_name=BUTTON))
        presenter = find(c.pid, name=f"{DECK} – Presenter Display", role_name="frame", timeout=30)
        c.shot("presenting")

        # B opens the page again: the session card offers the join; joined, the page shows it
        # and the owner's slide, and the window behind stays where it was.
        b.screen.keep_above(b.pid, "Tamvelo", True)  # in sight over A's slideshow on the one screen
        page = shared_deck_page(b, OWNER[2], DECK)
        join = harness.find_in(page, "the join button", name="Join", role_name=BUTTON, timeout=30)
        harness.find_in(page, "the live session", name="Session active", role_name=TEXT)
        b.shot("page-live")
        press(join)
        harness.find_in(page, "the joined mark", name="Joined", role_name=TEXT, timeout=30)
        harness.find_in(page, "the owner's slide", name="1 / 12", role_name=TEXT, timeout=30)
        roads.check(not find_all(b.pid, name="Live Session", role_name=TEXT), "the window switched to the viewer pane")
        b.shot("following")

        next_button = harness.find_in(presenter, name="Next", role_name=BUTTON)
        press(next_button)
        press(next_button)
        harness.find_in(page, "the owner's new slide", name="3 / 12", role_name=TEXT, timeout=30)
        b.shot("slide-3")

        # Leave and join again, on the page.
        press(audience_leave(page))
        join = harness.find_in(page, "the join button again", name="Join", role_name=BUTTON, timeout=30)
        press(join)
        harness.find_in(page, "the joined mark again", name="Joined", role_name=TEXT, timeout=30)

        # A ends: the page's next status read finds nothing live, and the session card goes.
        press(harness.find_in(presenter, name="End presentation", role_name=BUTTON))
        confirm = harness.find_in(presenter, name="End Presentation?", role_name="dialog")
        press(harness.find_in(confirm, name="End", role_name=BUTTON))
        presenter = None
        wait_until("the session card to go", lambda: not [n for n in harness.walk(page) if harness.matches(
            n, name="Session active", role_name=TEXT)], 30)
        roads.check(not [n for n in harness.walk(page) if harness.matches(n, name="Joined", role_name=TEXT)],
                    "the page still shows the joined mark without a session")
        b.shot("ended")

        # Escape closes the page; the window behind is still the sharing hub.
        b.screen.activate(b.pid, "Tamvelo")
        b.screen.key("Escape")
        wait_until("the page to close", lambda: not harness.showing(page), 20)
        find(b.pid, "the hub's contacts", name="Contacts", role_name="page tab")
        roads.check(not find_all(b.pid, name="Live Session", role_name=TEXT), "the window switched to the viewer pane")
        b.shot("left")
    except Exception:
        if guest_program.running():
            b.shot("FAILED")
            harness.dump(b.pid, os.path.join(c.shots, "road_join_from_shared_deck-guest-tree.txt"))
        if presenter is not None:  # the suite's next roads start from the main window
            try:
                press(harness.find_in(presenter, name="End presentation", role_name=BUTTON, timeout=5))
                confirm = harness.find_in(presenter, name="End Presentation?", role_name="dialog", timeout=5)
                press(harness.find_in(confirm, name="End", role_name=BUTTON, timeout=5))
            except Exception:
                pass
        raise
    finally:
        guest_program.stop()
        session.stop()


ROADS = [road_join_from_shared_deck]
EXPECTED_FAILURES = {}
