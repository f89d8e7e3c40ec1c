"""The suite's harness against a small tree that changes under it, as the program's does: a
control replaced or removed between two reads, a window that does not hold the keyboard; and the
relay a road holds the stand-in's uploads with."""
import collections
import http.client
import http.server
import os
import sys
import threading
import types
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import relay  # noqa: E402
import pyatspi  # noqa: E402

Box = collections.namedtuple("Box", "x y width height")
PID = 4242


class State:
    def __init__(self, states):
        self.states = states

    def contains(self, state):
        return state in self.states


class Fake:
    """Enough of a pyatspi node for the harness: role, name, states, place, parent, children."""

    def __init__(self, role, name="", box=(0, 0, 100, 40), children=(), states=()):
        self.role, self.name, self.box, self.parent = role, name, Box(*box), None
        self.states = {pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE, *states}
        self.kids = []
        for child in children:
            self.add(child)

    def add(self, child):
        child.parent = self
        self.kids.append(child)

    def remove(self, child):
        self.kids.remove(child)
        child.parent = None  # as a node the program dropped: it hangs in no window

    getRoleName = lambda self: self.role
    getState = lambda self: State(self.states)
    get_process_id = lambda self: PID
    queryComponent = lambda self: self
    getExtents = lambda self, coords: self.box
    getChildAtIndex = lambda self, i: self.kids[i]
    childCount = property(lambda self: len(self.kids))

    def queryText(self):
        raise NotImplementedError

    def queryAction(self):
        node = self

        class Action:
            nActions = 1
            getName = staticmethod(lambda i: "SetFocus")

            @staticmethod
            def doAction(i):
                node.states.add(pyatspi.STATE_FOCUSED)
        return Action

    def getAccessibleAtPoint(self, x, y, coords):
        def inside(n):
            return n.box.x <= x < n.box.x + n.box.width and n.box.y <= y < n.box.y + n.box.height
        found = self
        while True:
            deeper = [c for c in found.kids if inside(c)]
            if not deeper:
                return found
            found = deeper[-1]


def pressable(press):
    """An action interface whose one action, Press, calls press."""
    class Action:
        nActions = 1
        getName = staticmethod(lambda i: "Press")
        doAction = staticmethod(lambda i: press())
    return Action


class FakeScreen:
    """The pointer and the window manager: clicks are kept; `obeys` says whether the window
    manager makes a window active when asked (else only a click does)."""

    def __init__(self, obeys=True):
        self.clicks, self.obeys, self.active_pid = [], obeys, 1
        self.window = None

    size = lambda self: (1600, 900)
    owner_at = lambda self, x, y: None
    active = lambda self: (self.active_pid, "Tamvelo")

    def activate(self, pid, title=None, size=None):
        if self.obeys:
            self.make_active()

    def make_active(self):
        self.active_pid = PID
        self.window.states.add(pyatspi.STATE_ACTIVE)

    def click_at(self, x, y, button=1, count=1):
        self.clicks.append((x, y))
        self.make_active()
        field = self.window.getAccessibleAtPoint(x, y, None)
        field.states.add(pyatspi.STATE_FOCUSED)


class HarnessTest(unittest.TestCase):
    def setUp(self):
        self.button = Fake("push button", "Presentations", (10, 10, 100, 40))
        self.field = Fake("text", "Email address", (10, 100, 200, 30), states={pyatspi.STATE_EDITABLE})
        self.window = Fake("frame", "Tamvelo", (0, 0, 1100, 760), [self.button, self.field])
        self.app = Fake("application", "tamvelo", children=[self.window])
        self.screen = FakeScreen()
        self.screen.window = self.window
        self.saved = harness.screen, harness.applications, harness.STEP_TIMEOUT, harness.mouse_user
        harness.screen, harness.STEP_TIMEOUT, harness.mouse_user = self.screen, 0.5, True
        harness.applications = lambda pid=None: [self.app]

    def tearDown(self):
        harness.screen, harness.applications, harness.STEP_TIMEOUT, harness.mouse_user = self.saved

    def test_a_step_finds_a_replaced_control_again_or_fails_naming_it(self):
        steps = {"click": harness.press, "extents": harness.extents, "window": harness.window_of,
                 "visible area": harness.visible_area, "hit test": lambda n: harness.at_point(n, 20, 20)}
        for step, run in steps.items():
            for replaced in (True, False):
                with self.subTest(step=step, replaced=replaced):
                    self.setUp()
                    node = harness.find(PID, name="Presentations", role_name="push button")
                    self.window.remove(self.button)
                    if replaced:
                        self.window.add(Fake("push button", "Presentations", (300, 200, 100, 40)))
                        run(node)
                        if step == "click":
                            self.assertEqual(self.screen.clicks, [(350, 220)])
                    else:
                        with self.assertRaisesRegex(harness.StepFailed, f"{step}.*'Presentations'"):
                            run(node)

    def test_a_press_by_action_is_sent_once_even_when_its_answer_never_comes(self):
        # The program does a press before it answers: a press that closes its control can
        # outlast the bus's wait, and was delivered all the same. A press refused because the
        # control had gone already goes to the one found again.
        timeout = Exception("atspi_error: Did not receive a reply. Possible causes include: the reply "
                            "timeout expired")
        refused = Exception("org.freedesktop.DBus.Error.UnknownObject: Unknown object")
        for error, goes, replaced, presses in ((timeout, True, False, ["Presentations"]),
                                               (timeout, False, False, ["Presentations"]),
                                               (refused, True, True, ["Presentations again"])):
            with self.subTest(error=str(error)[:30], goes=goes):
                self.setUp()
                pressed = []
                node = harness.find(PID, name="Presentations", role_name="push button")
                again = Fake("push button", "Presentations", (300, 200, 100, 40))
                again.queryAction = lambda: pressable(lambda: pressed.append("Presentations again"))

                def press_then_fail(button=self.button):
                    if replaced:
                        self.window.remove(button)
                        self.window.add(again)
                    else:
                        pressed.append("Presentations")
                        if goes:
                            self.window.remove(button)
                    raise error
                self.button.queryAction = lambda: pressable(press_then_fail)
                harness.act(node)
                self.assertEqual(pressed, presses)

    def test_a_stopped_program_forgets_the_language_a_road_left_and_keeps_the_rest(self):
        import tempfile
        with tempfile.TemporaryDirectory() as config:
            os.makedirs(os.path.join(config, "Tamvelo"))
            path = os.path.join(config, "Tamvelo", "Tamvelo.conf")
            with open(path, "w") as f:
                f.write("[General]\nAppleLanguages=de\nappearance=2\ntamvelo.preferredLocale=de\n")
            program = harness.Program.__new__(harness.Program)
            program.process = None
            saved = os.environ.get("XDG_CONFIG_HOME")
            os.environ["XDG_CONFIG_HOME"] = config
            try:
                program.forget_language()
            finally:
                if saved is None:
                    del os.environ["XDG_CONFIG_HOME"]
                else:
                    os.environ["XDG_CONFIG_HOME"] = saved
            with open(path) as f:
                self.assertEqual(f.read(), "[General]\nappearance=2\n")

    def test_typing_goes_only_where_the_road_gave_the_keyboard(self):
        # Asked to, the window manager makes the window active; where it does not, a click does.
        for obeys, clicks in ((True, []), (False, [(110, 115)])):
            with self.subTest(obeys=obeys):
                self.setUp()
                self.screen.obeys = obeys
                harness.focus(harness.find(PID, name="Email address", role_name="text"))
                self.assertEqual(self.screen.active_pid, PID)
                self.assertEqual(self.screen.clicks, clicks)

    def test_a_field_whose_window_never_gets_the_keyboard_fails_the_focus(self):
        self.screen.obeys = False
        self.screen.click_at = lambda *point, **how: None  # the click lands elsewhere
        with self.assertRaisesRegex(harness.StepFailed, "focus: .*'Email address'.*did not get the keyboard"):
            harness.focus(harness.find(PID, name="Email address", role_name="text"), timeout=1.5)


class RelayTest(unittest.TestCase):
    """The relay a road holds the stand-in's uploads with, in front of a small keep-alive server."""

    def setUp(self):
        seen = self.seen = []

        class Echo(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_POST(self):
                body = self.rfile.read(int(self.headers["Content-Length"]))
                seen.append(self.path)
                answer = self.path.encode() + b" " + body
                self.send_response(200)
                self.send_header("Content-Length", str(len(answer)))
                self.end_headers()
                self.wfile.write(answer)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Echo)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.relay = relay.Relay(types.SimpleNamespace(port=self.server.server_address[1], anon_key="key"))
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)
        self.addCleanup(self.relay.close)

    def connection(self):
        address = urllib.parse.urlsplit(self.relay.url)
        return http.client.HTTPConnection(address.hostname, address.port, timeout=30)

    @staticmethod
    def post(connection, path, body):
        connection.request("POST", path, body=body)
        return connection.getresponse().read()

    def test_held_requests_wait_unsent_until_released_and_the_rest_pass(self):
        first, second = self.connection(), self.connection()
        self.addCleanup(first.close)
        self.addCleanup(second.close)
        self.assertEqual(self.post(first, "/up/1", b"a" * 70000), b"/up/1 " + b"a" * 70000)
        self.relay.hold("/up/", passing=1)
        self.assertEqual(self.post(first, "/up/2", b"b"), b"/up/2 b")  # the one let through
        answers = []
        held = threading.Thread(target=lambda: answers.append(self.post(first, "/up/3", b"c")))
        held.start()
        harness.wait_until("the request held", lambda: self.relay.waiting() == 1, 10, 0.01)
        self.assertEqual(self.post(second, "/rest/x", b"d"), b"/rest/x d")  # other addresses pass
        self.assertNotIn("/up/3", self.seen)
        # Let go, it goes on even when a hold is asked again at once; the next one waits.
        self.relay.release()
        self.relay.hold("/up/")
        held.join(10)
        self.assertEqual(answers, [b"/up/3 c"])
        later = threading.Thread(target=lambda: answers.append(self.post(second, "/up/4", b"e")))
        later.start()
        harness.wait_until("the next request held", lambda: self.relay.waiting() == 1, 10, 0.01)
        self.relay.release()
        later.join(10)
        self.assertEqual(answers, [b"/up/3 c", b"/up/4 e"])
        self.assertEqual(self.seen, ["/up/1", "/up/2", "/rest/x", "/up/3", "/up/4"])


if __name__ == "__main__":
    unittest.main()
