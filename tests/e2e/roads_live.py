"""Roads between two people: the program's user follows a live session another presenter runs
(that presenter is a second signed-in user who works the stand-in directly, as their own program
would), adds a contact from the link a contact code carries, answers a contact request, and
lets only chosen people pair."""
import datetime
import json
import os
import subprocess
import urllib.error
import urllib.request

import pyatspi

import harness
from harness import StepFailed, find, find_all, gone, press, wait_until
from roads import BUTTON, TEXT, check, signed_in

PRESENTER = ("cy@example.com", "third-user-pass", "Cy Presenter")
ASKER = ("di@example.com", "fourth-user-pass", "Di Asker")
TALK = "Cy's Talk"


class Person:
    """A user of the stand-in working it over its REST interface, as that user's program does."""

    def __init__(self, stand_in, user):
        self.url, self.key = stand_in.url.rstrip("/"), stand_in.anon_key
        email, password, name = user
        try:
            answer = self._send("POST", "/auth/v1/signup", {"email": email, "password": password, "data": {"name": name}})
        except StepFailed:  # there already: sign in
            answer = self._send("POST", "/auth/v1/token?grant_type=password", {"email": email, "password": password})
        self.token = answer["access_token"]
        self.id = answer["user"]["id"]

    def _send(self, method, path, body=None, token=None, prefer=None):
        headers = {"apikey": self.key, "Content-Type": "application/json"}
        if token:
            headers["Authorization"] = f"Bearer {token}"
        if prefer:
            headers["Prefer"] = prefer
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.url + path, data=data, headers=headers, method=method)
        try:
            with urllib.request.urlopen(request, timeout=30) as reply:
                text = reply.read().decode()
        except urllib.error.HTTPError as error:
            raise StepFailed(f"{method} {path}: {error.code} {error.read().decode(errors='replace')}") from None
        return json.loads(text) if text.strip() else None

    def rest(self, method, path, body=None, prefer=None):
        return self._send(method, "/rest/v1/" + path, body, self.token, prefer)

    def rpc(self, name, **params):
        return self.rest("POST", "rpc/" + name, params)


def program_user_id(c):
    """The id of the program's signed-in user, asked of the stand-in with that user's password."""
    return Person(c.stand_in, c.user).id


def open_link(c, link):
    """A link opened from outside (a browser, a scanned code): a second start hands it over."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    run = subprocess.run([os.path.join(c.program.folder, "tamvelo"), link], env=env, timeout=60,
                         cwd=c.program.folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(run.returncode == 0, f"handing the link over ended with {run.returncode}")


def road_live_viewer(c):
    """A viewer joins another presenter's live session by its code, follows it, raises a hand, sees it end."""
    signed_in(c)
    presenter = Person(c.stand_in, PRESENTER)
    deck = presenter.rest("POST", "presentations", {"name": TALK}, prefer="return=representation")[0]
    session = presenter.rest("POST", "presentation_live_sessions",
                             {"presentation_id": deck["id"], "presentation_name": TALK, "total_slides": 5,
                              "hand_raising_enabled": True, "questions_allowed": False},
                             prefer="return=representation")[0]
    code = presenter.rpc("generate_session_code", p_session_id=session["id"])
    row = f"presentation_live_sessions?id=eq.{session['id']}"

    open_link(c, f"tamvelo://session/{code}")
    find(c.pid, "the join-session sheet", name="Join a Live Session", role_name=TEXT, timeout=30)
    find(c.pid, "the code field by its name", name="Session code", role_name=("text", "entry"))
    c.sweep("join-sheet")
    press(find(c.pid, name="Join", role_name=BUTTON))
    find(c.pid, "the viewer's pane", name=TALK, role_name=TEXT, timeout=30)
    find(c.pid, name="Live Session", role_name=TEXT)
    c.sweep("following")

    presenter.rest("PATCH", row, {"current_slide": 3, "is_playing": True})
    find(c.pid, "the presenter's slide", name="Slide 3 of 5", timeout=30)
    c.shot("slide-3")

    press(find(c.pid, name="Raise Hand", role_name=BUTTON))
    find(c.pid, "the raised hand", name="Hand raised", role_name=TEXT, timeout=30)
    hands = wait_until("the hand at the stand-in", lambda: presenter.rest(
        "GET", f"session_raised_hands?session_id=eq.{session['id']}&select=status,user_id") or None, 30)
    check(len(hands) == 1 and hands[0]["status"] == "raised", f"the stand-in holds {hands}")
    check(hands[0]["user_id"] == program_user_id(c), "the hand is not the viewer's")
    c.shot("hand-raised")

    presenter.rest("PATCH", row, {"ended_at": datetime.datetime.now(datetime.timezone.utc).isoformat()})
    find(c.pid, "the session's end", name="The session has ended.", role_name=TEXT, timeout=30)
    # An ended session has no line to stand in and no slide to follow.
    gone(c.pid, "the hand after the end", name="Hand raised", role_name=TEXT)
    gone(c.pid, "the slide after the end", name="Slide 3 of 5")
    c.shot("ended")
    press(find(c.pid, name="Leave Session", role_name=BUTTON))
    # The confirmation's own button comes after the pane's.
    buttons = wait_until("the leave confirmation", lambda: (
        lambda found: found if len(found) >= 2 else None)(find_all(c.pid, name="Leave Session", role_name=BUTTON)), 20)
    press(buttons[-1])
    gone(c.pid, "the viewer's pane", name=TALK, role_name=TEXT, timeout=30)
    c.shot("left")


def road_add_contact_by_link(c):
    """The link a contact code carries asks that person to be a contact; a request from someone else is answered."""
    signed_in(c)
    presenter = Person(c.stand_in, PRESENTER)
    open_link(c, f"tamvelo://contact?id={presenter.id.upper()}")
    find(c.pid, "the add-contact confirmation", name=PRESENTER[2], role_name=TEXT, timeout=30)
    c.sweep("contact-link")
    press(find(c.pid, name="Send Request", role_name=BUTTON))
    gone(c.pid, "the add-contact confirmation", name=PRESENTER[2], role_name=TEXT, timeout=30)
    me = program_user_id(c)
    pending = presenter.rpc("get_pending_contact_requests")
    check(any(r["requester_user_id"] == me for r in pending), f"no request reached the presenter: {pending}")

    # Someone else asks the program's user, who sees it in the shared section and accepts.
    asker = Person(c.stand_in, ASKER)
    asker.rpc("send_contact_request", p_contact_user_id=me)
    press(find(c.pid, name="Shared", role_name=BUTTON))
    press(find(c.pid, name="Invitations", role_name="page tab"))
    press(find(c.pid, name="Refresh", role_name=BUTTON))  # the page loads only when asked
    find(c.pid, "the request", name="Contact Requests", role_name=TEXT, timeout=30)
    find(c.pid, name=ASKER[2])
    c.sweep("request")
    press(find(c.pid, name="Accept", role_name=BUTTON))
    gone(c.pid, "the answered request", name="Contact Requests", role_name=TEXT, timeout=30)
    c.sweep("contact-added")


def road_pairing_chosen_people(c):
    """The pairing sheet's picker lets only chosen contacts pair."""
    signed_in(c)
    # The library's toolbar has Connect whether or not a deck is open (home shows an open deck).
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    press(find(c.pid, name="Connect", role_name=BUTTON))
    press(find(c.pid, name="Pair Your Phone", role_name="menu item"))
    sheet = find(c.pid, what="the pairing sheet", role_name="dialog")
    menu = harness.find_in(sheet, what="the access picker", role_name=("push button", "button menu", "menu button"),
                           predicate=lambda n: harness.name(n).startswith("Who Can Pair"))
    press(menu)
    press(find(c.pid, name="Specific People", role_name=("menu item", "check menu item", "radio menu item")))
    wait_until("the picker to read 'Specific People'", lambda: harness.name(menu).endswith("Specific People"), 20)
    press(find(c.pid, name="Manage Access", role_name=BUTTON))
    find(c.pid, "the specific-people sheet", name="Specific People", role_name="heading")
    c.sweep("specific-people")
    switches = [n for n in find_all(c.pid, role_name=("toggle button", "check box", "switch"))
                if harness.name(n) == ASKER[2]]
    if switches:  # the contact accepted on the road before
        press(switches[0])
        # The list is made again from the saved choice: its new switch must read on.
        wait_until("the switch on", lambda: any(n.getState().contains(pyatspi.STATE_CHECKED) for n in find_all(
            c.pid, name=ASKER[2], role_name=("toggle button", "check box", "switch"))), 10)
    else:
        find(c.pid, name="You have no contacts yet.", role_name=TEXT)
    press(find(c.pid, name="Done", role_name=BUTTON))
    gone(c.pid, "the specific-people sheet", name="Specific People", role_name="heading")
    c.sweep("specific-people-chosen")
    press(harness.find_in(sheet, name="Close", role_name=BUTTON))
    gone(c.pid, "the pairing sheet", role_name="dialog")


ROADS = [road_live_viewer, road_add_contact_by_link, road_pairing_chosen_people]
