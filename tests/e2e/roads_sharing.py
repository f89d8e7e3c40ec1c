"""Sharing between two people, each in a program of their own on one stand-in: the owner shares
a deck by e-mail, the guest accepts and opens it from the owner's entry in their contacts,
becomes a co-presenter and turns the owner's slides, and loses that control the moment the owner
removes the share; shared again, the guest leaves it, then asks the owner to be a contact (their
own code at hand), and the owner accepts."""
import os

import pyatspi

import harness
import roads
import roads_appearance
from harness import find, find_all, gone, press, wait_until
from make_deck import write_pdf
from roads_layout import strings

OWNER = ("cleo@example.com", "cleo-shares-pass", "Cleo Owner")
GUEST = ("dan@example.com", "dan-guest-pass", "Dan Guest")
DECK = "shared-deck"

BUTTON = roads.BUTTON
TEXT = roads.TEXT
ENGLISH_TEXTS = strings("en")


def english(key):
    return ENGLISH_TEXTS.get(key, key)


class Other:
    """A second program as the roads' helpers see a context: its process, the shared screen,
    its own screenshots and user."""

    def __init__(self, c, program):
        self.program, self.screen, self.user = program, c.screen, None
        self._c = c

    @property
    def pid(self):
        return self.program.process.pid

    def shot(self, label):
        self.screen.activate(self.pid, "Tamvelo")  # the two programs' windows lie on one another
        return self._c.shot(f"guest-{label}")


def signed_out(c):
    """Signs out whoever the program shows signed in; the sign-in screen after."""
    harness.wait_until("the sign-in screen or the main window", lambda: find_all(
        c.pid, name="Continue with Google", role_name=BUTTON) or find_all(
        c.pid, role_name=BUTTON, predicate=lambda n: harness.name(n).startswith("Account menu for")), 60)
    menus = find_all(c.pid, role_name=BUTTON, predicate=lambda n: harness.name(n).startswith("Account menu for"))
    if menus:
        c.user = (None, None, harness.name(menus[0])[len("Account menu for "):])
        roads.sign_out(c)


def signed_in(c, user):
    """A new user through the sign-in page; past onboarding into the main window."""
    signed_out(c)
    roads.sign_in(c, user)
    wait_until("the main window or onboarding", lambda: find_all(c.pid, name="Skip", role_name=BUTTON)
               or find_all(c.pid, name="Presentations", role_name=BUTTON), 60)
    past_onboarding(c)
    roads.main_window_shows(c)


def past_onboarding(c):
    """Onboarding skipped where it shows. A click that did nothing (seen once, right after a
    sign-in on a loaded two-core machine) is given again, as a user clicks again."""
    skips = lambda: find_all(c.pid, name="Skip", role_name=BUTTON)
    if skips():
        harness.again_until("onboarding gone", lambda: [press(skip) for skip in skips()[:1]],
                            lambda: not skips(), timeout=10)


def dialog(pid, what, title, timeout=20):
    """The shown dialog named `title`, or holding a heading of that text."""
    def titled(node):
        return harness.text_of(node) == title or any(
            harness.matches(n, name=title, role_name="heading") for n in harness.walk(node, 12))
    return find(pid, what, role_name="dialog", predicate=titled, timeout=timeout)


def share_sheet(c, deck, t=english):
    """The deck's share sheet, opened from its page beside the library's list."""
    press(find(c.pid, name=t("nav.presentations"), role_name=BUTTON))
    press(find(c.pid, name=deck, role_name="list item", timeout=30))
    find(c.pid, f"the page of {deck!r}", name=deck, role_name="heading", timeout=20)
    press(find(c.pid, name=t("share.title"), role_name=BUTTON, predicate=lambda n: not n.description))
    return dialog(c.pid, "the share sheet", deck)


def close_sheet(c, sheet, t=english):
    press(harness.find_in(sheet, name=t("common.button.done"), role_name=BUTTON))
    wait_until("the share sheet to close", lambda: not harness.showing(sheet), 20)


def person_row(sheet, name):
    return harness.find_in(sheet, f"{name}'s row", name=name, role_name="list item")


def contact_detail(c, person, t=english):
    """A contact's detail in the sharing hub."""
    press(find(c.pid, name=t("nav.shared"), role_name=BUTTON))
    press(find(c.pid, name=t("settings.sharing.contacts"), role_name="page tab"))
    press(find(c.pid, f"{person} in the contacts", name=person, role_name=BUTTON, timeout=30))
    find(c.pid, f"{person}'s detail", name=person, role_name="heading")


def swept_right_to_left(c):
    """The owner's share sheet and a contact's detail in Arabic, then English again."""
    arabic = roads_appearance.switch_language(c, strings("en"), "ar")
    t = lambda key: arabic.get(key, key)
    try:
        contact_detail(c, GUEST[2], t)
        c.sweep("contact-detail-ar")
        sheet = share_sheet(c, DECK, t)
        c.sweep("share-sheet-ar")
        close_sheet(c, sheet, t)
    finally:
        c.restart_program()  # however far it came
        roads_appearance.switch_language(c, arabic, "en")


def choose(c, picker, option):
    """A menu choice, as a user opens the menu and picks an entry."""
    press(picker)
    press(find(c.pid, name=option, role_name=("menu item", "check menu item", "radio menu item")))


def invite(c, deck=DECK, guest=GUEST):
    """The owner finds the guest by address in the deck's share sheet and invites them."""
    sheet = share_sheet(c, deck)
    field = harness.find_in(sheet, name="Email address", role_name="text")
    harness.focus(field)
    c.screen.type(guest[0])
    wait_until("the address in the field", lambda: harness.text_of_value(field) == guest[0], 10)
    press(harness.find_in(sheet, name="Search", role_name=BUTTON))
    harness.find_in(sheet, "the person found", name=guest[2], role_name=TEXT)
    c.shot("person-found")  # the sheet scrolls, which the tree does not tell
    press(harness.find_in(sheet, name="Send Invite", role_name=BUTTON))
    row = person_row(sheet, guest[2])
    harness.find_in(row, "the pending mark", name="Pending", role_name=TEXT)
    c.sweep("share-sheet")  # its screenshot too: the sheet scrolls, which the tree does not tell
    close_sheet(c, sheet)


INVITATION_ARRIVES = 60  # s: the program reads the lists every 20 s while signed in


def accept(b, deck=DECK):
    """The guest, in the sharing hub, accepts the invitation to the deck. It arrives with no
    Refresh, counted on the sidebar's Shared and on the Invitations tab."""
    wait_until("the invitation counted on the sidebar's Shared", lambda: [
        n for n in find_all(b.pid, name="Shared", role_name=BUTTON) if n.description == "1"], INVITATION_ARRIVES)
    tab = find(b.pid, name="Invitations", role_name="page tab")
    wait_until("the invitation counted on its tab", lambda: tab.read("count", lambda n: n.description) == "1", 20)
    press(tab)
    invitation = find(b.pid, "the invitation", name=deck, role_name="list item", timeout=30)
    press(harness.find_in(invitation, name="Accept", role_name=BUTTON))
    gone(b.pid, "the answered invitation", name=deck, role_name="list item", timeout=30)


def shared_deck_page(b, owner=OWNER[2], deck=DECK):
    """The deck's page, opened from the owner's detail in the hub's contacts."""
    press(find(b.pid, name="Contacts", role_name="page tab"))
    press(find(b.pid, "the owner in the contacts", name=owner, role_name=BUTTON, timeout=30))
    find(b.pid, "the owner's detail", name=owner, role_name="heading")
    press(find(b.pid, "the shared deck", name=deck, role_name=BUTTON))
    return dialog(b.pid, "the shared deck's page", deck)


def accept_and_open(b):
    accept(b)
    return shared_deck_page(b)


def road_share_and_copresent(c):
    """A shares a deck with B by e-mail; B accepts, opens it and drives A's slides as co-presenter.

    A removing the share ends B's control at once."""
    guest_program = harness.Program(c.args.bin, os.path.join(c.scratch, "app-guest"),
                                    os.path.join(c.shots, "tamvelo-guest.log"))
    guest_program.configure(c.stand_in)
    session = harness.PrivateSession(os.path.join(c.scratch, "session-guest"))
    b = Other(c, guest_program)
    try:
        session.start()
        guest_program.start(env=session.env())
        wait_until("the guest's program on the accessibility bus", lambda: harness.applications(b.pid), 60)
        signed_in(b, GUEST)
        b.shot("signed-in")

        signed_in(c, OWNER)
        deck = os.path.join(c.files, DECK + ".pdf")
        write_pdf(deck, 12)
        done = c.program.log().count("Successfully ingested")
        roads.import_file(c, deck)
        find(c.pid, name="Slide 1 of 12", role_name=TEXT, timeout=60)
        wait_until("the deck's upload", lambda: c.program.log().count("Successfully ingested") > done, 90)

        # A finds B by address and invites them; B, in the sharing hub meanwhile, sees the
        # invitation arrive, accepts it and opens what was shared.
        press(find(b.pid, name="Shared", role_name=BUTTON))
        press(find(b.pid, name="Invitations", role_name="page tab"))
        find(b.pid, "the hub's empty invitations", name="No Invitations", role_name=TEXT, timeout=30)
        invite(c)
        page = accept_and_open(b)
        harness.find_in(page, "the viewer role", name="Viewer", role_name=TEXT)
        b.shot("shared-deck")

        # A makes B a co-presenter and starts a control session on the open deck.
        sheet = share_sheet(c, DECK)
        choose(c, harness.find_in(person_row(sheet, GUEST[2]), name="Role", role_name=BUTTON), "Co-presenter")
        wait_until("the new role", lambda: harness.find_in(person_row(sheet, GUEST[2]), name="Role",
                                                           role_name=BUTTON).description == "Co-presenter", 20)
        close_sheet(c, sheet)
        # Opened from the library, so that the session names the deck the library (and B) knows.
        roads.open_from_library(c, DECK, 12)
        # The library's toolbar connects; the deck stays open behind it.
        press(find(c.pid, name="Presentations", role_name=BUTTON))
        press(find(c.pid, name="Connect", role_name=BUTTON))
        press(find(c.pid, name="Smart Glasses", role_name="menu item"))
        pairing = find(c.pid, what="the remote-control sheet", role_name="dialog")
        press(harness.find_in(pairing, name="Start Session", role_name=BUTTON))
        c.sweep("control-session")
        # The sheet scrolls: its End Session, below the fold (and, scrolled away, not shown in
        # the tree), comes into view under the wheel.
        def shown_inside(name):
            area = harness.extents(pairing)
            for n in harness.walk(pairing):
                try:
                    if harness.matches(n, name=name, role_name=BUTTON) and harness.inside(harness.box_of(n), area):
                        return True
                except Exception:  # scrolled out of the tree while it was read
                    continue
            return False
        harness.scroll_until(pairing, "End Session in the sheet's view", lambda: shown_inside("End Session"))
        c.sweep("control-session-scrolled")
        # Close, scrolled away meanwhile, is looked for anew.
        harness.scroll_until(pairing, "the sheet back at its top", lambda: shown_inside("Close"), button=4)

        # B reloads the hub (their role changed), asks for control; A approves.
        press(harness.find_in(page, name="Done", role_name=BUTTON))
        press(find(b.pid, name="Refresh", role_name=BUTTON))
        press(find(b.pid, "the shared deck", name=DECK, role_name=BUTTON, timeout=30))
        page = dialog(b.pid, "the shared deck's page", DECK)
        harness.find_in(page, "the co-presenter role", name="Co-presenter", role_name=TEXT)
        press(harness.find_in(page, name="Join as Co-presenter", role_name=BUTTON, timeout=30))
        harness.find_in(page, "the wait for approval", role_name=TEXT,
                        predicate=lambda n: harness.text_of(n).startswith("Waiting for the presenter"))
        press(harness.find_in(pairing, name="Approve", role_name=BUTTON, timeout=30))
        next_button = harness.find_in(page, "control", name="Next", role_name=BUTTON, timeout=30)
        b.shot("controlling")
        press(next_button)
        press(harness.find_in(pairing, name="Close", role_name=BUTTON))
        press(find(c.pid, name="Home", role_name=BUTTON))
        find(c.pid, "A's deck on slide 2", name="Slide 2 of 12", role_name=TEXT, timeout=20)
        c.shot("moved-by-guest")

        # A removes the share: B's control ends at once.
        sheet = share_sheet(c, DECK)
        press(harness.find_in(person_row(sheet, GUEST[2]), name="Remove Access", role_name=BUTTON))
        confirm = dialog(c.pid, "the removal question", "Remove Access")
        press(harness.find_in(confirm, name="Remove Access", role_name=BUTTON))
        gone(c.pid, "B's row", name=GUEST[2], role_name="list item")
        wait_until("B's control to end", lambda: not [n for n in harness.walk(page)
                                                      if harness.matches(n, name="Next", role_name=BUTTON)], 10)
        b.shot("control-ended")
        close_sheet(c, sheet)
        press(harness.find_in(page, name="Done", role_name=BUTTON))

        # Shared again, B leaves the deck from its page: the owner, who shares nothing else with
        # B, leaves B's contacts.
        invite(c)
        page = accept_and_open(b)
        press(harness.find_in(page, name="Leave", role_name=BUTTON))
        confirm = dialog(b.pid, "the leave question", "Leave")
        press(harness.find_in(confirm, name="Leave", role_name=BUTTON))
        wait_until("the shared deck's page to close", lambda: not harness.showing(page), 30)
        gone(b.pid, "the owner in the contacts", name=OWNER[2], role_name=BUTTON, timeout=30)
        b.shot("left")

        # B asks A to be a contact, by address, with B's own code on the sheet's other tab.
        press(find(b.pid, name="Add Contact", role_name=BUTTON))
        sheet = dialog(b.pid, "the add-contact sheet", "Add Contact")
        press(harness.find_in(sheet, name="My QR Code", role_name="page tab"))
        harness.find_in(sheet, "B's contact code", name="My QR Code", role_name=("image", "graphic"), timeout=30)
        b.shot("contact-code")
        press(harness.find_in(sheet, name="Search by email", role_name="page tab"))
        field = harness.find_in(sheet, name="Email address", role_name="text")
        harness.focus(field)
        b.screen.type(OWNER[0])
        wait_until("the address in the field", lambda: harness.text_of_value(field) == OWNER[0], 10)
        press(harness.find_in(sheet, name="Search", role_name=BUTTON))
        harness.find_in(sheet, "the owner found", name=OWNER[2], role_name=TEXT, timeout=30)
        press(harness.find_in(sheet, name="Send Request", role_name=BUTTON))
        wait_until("the add-contact sheet to close", lambda: not harness.showing(sheet), 30)
        # The request waits in B's contacts until A answers it.
        find(b.pid, "B's pending requests", name="Pending Requests", role_name=TEXT, timeout=30)
        find(b.pid, "the owner asked", name=OWNER[2], role_name=TEXT, timeout=30)
        b.shot("request-pending")

        # A accepts the request; each is in the other's contacts.
        press(find(c.pid, name="Shared", role_name=BUTTON))
        press(find(c.pid, name="Invitations", role_name="page tab"))
        press(find(c.pid, name="Refresh", role_name=BUTTON))
        find(c.pid, "the request", name="Contact Requests", role_name=TEXT, timeout=30)
        press(find(c.pid, name="Accept", role_name=BUTTON))
        gone(c.pid, "the answered request", name="Contact Requests", role_name=TEXT, timeout=30)
        contact_detail(c, GUEST[2])
        c.screen.activate(c.pid, "Tamvelo")  # B's window was in front
        wait_until("A's window in front", lambda: any(
            w.getState().contains(pyatspi.STATE_ACTIVE) for w in harness.windows(c.pid)), 10)
        c.sweep("contact-detail")
        press(find(b.pid, name="Refresh", role_name=BUTTON))
        find(b.pid, "the owner in the contacts again", name=OWNER[2], role_name=BUTTON, timeout=30)
        gone(b.pid, "B's answered request", name="Pending Requests", role_name=TEXT, timeout=30)
        b.shot("contact-added")
        swept_right_to_left(c)
    except Exception:
        if guest_program.running():  # what B had, beside A's tree that the suite keeps
            b.shot("FAILED")
            harness.dump(b.pid, os.path.join(c.shots, "road_share_and_copresent-guest-tree.txt"))
        raise
    finally:
        guest_program.stop()
        session.stop()


ROADS = [road_share_and_copresent]
SCREEN_READER_ROADS = {"road_share_and_copresent"}

EXPECTED_FAILURES = {}
