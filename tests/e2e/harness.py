"""What the whole-program suite needs around the program: the backend stand-in, the program
itself in a private copy of its folder, the accessibility tree, the keyboard and mouse, and
screenshots. Runs inside a private D-Bus session with an unlocked keyring and on a private X
server (see run.sh)."""
import json
import os
import plistlib
import shutil
import subprocess
import time

import pyatspi
from PIL import Image, ImageChops, ImageStat
from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest
from Xlib.protocol import event as protocol_event


class StepFailed(AssertionError):
    pass


def wait_until(what, probe, timeout=20.0, interval=0.1):
    """Polls probe until it returns something true; fails with what after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # a node can vanish between two calls
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise StepFailed(f"timed out waiting for {what}")
        time.sleep(interval)


def again_until(what, act, done, timeout=5.0, tries=3):
    """Does act, then waits for done; a user whose click or request did nothing (a loaded machine
    may drop one) does it again, up to tries times in all."""
    for attempt in range(tries):
        act()
        try:
            return wait_until(what, done, timeout)
        except StepFailed:
            if attempt == tries - 1:
                raise


class StandIn:
    """The backend stand-in on a private data folder; keeps its port across restarts so that
    the program's configuration stays right."""

    def __init__(self, program, folder, log):
        self.program, self.folder, self.log_path = program, folder, log
        self.port = 0
        self.process = None
        self.url = self.anon_key = None

    def start(self):
        gateway = os.path.join(self.folder, "gateway.json")
        if os.path.exists(gateway):
            os.remove(gateway)
        log = open(self.log_path, "a")
        self.process = subprocess.Popen(
            [self.program, "--data-dir", self.folder, "--port", str(self.port), "--exit-with-parent"],
            stdout=log, stderr=subprocess.STDOUT, cwd="/")
        log.close()

        def ready():
            if self.process.poll() is not None:
                raise StepFailed(f"the stand-in ended; see {self.log_path}")
            return os.path.exists(gateway) and os.path.getsize(gateway) > 0

        wait_until("the stand-in", ready, timeout=120)
        with open(gateway) as f:
            info = json.load(f)
        self.url, self.anon_key = info["url"], info["anon_key"]
        self.port = int(self.url.rsplit(":", 1)[1].strip("/"))

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None


class Program:
    """The real program, run from a private copy of its folder whose Info.plist points at the
    stand-in, so the developer's own build/bin/Info.plist is never touched."""

    def __init__(self, bin_dir, folder, log):
        self.folder, self.log_path = folder, log
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(bin_dir):
            source = os.path.join(bin_dir, name)
            if name == "tamvelo" or name == "Info.plist":
                target = os.path.join(folder, name)
                try:
                    os.link(source, target)  # the program finds its Info.plist beside it
                except OSError:
                    shutil.copy2(source, target)
            elif name == "Resources" and os.path.isdir(source):
                shutil.copytree(source, os.path.join(folder, name), symlinks=True)
        self.process = None
        self.started = 0

    def configure(self, stand_in):
        plist = os.path.join(self.folder, "Info.plist")
        with open(plist, "rb") as f:
            info = plistlib.load(f)
        info["SUPABASE_URL"], info["SUPABASE_ANON_KEY"] = stand_in.url, stand_in.anon_key
        os.remove(plist)  # a hard link to the build's own file: replace, never write through
        with open(plist, "wb") as f:
            plistlib.dump(info, f, sort_keys=False)

    def start(self, *arguments, env=None):
        """`env` adds to the suite's environment (a PrivateSession's, for a second program)."""
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   QTWEBENGINE_CHROMIUM_FLAGS="--force-renderer-accessibility", **(env or {}))
        self.started += 1
        log = open(self.log_path, "a")
        log.write(f"\n===== start {self.started} =====\n")
        log.flush()
        self.process = subprocess.Popen([os.path.join(self.folder, "tamvelo"), *arguments],
                                        stdout=log, stderr=subprocess.STDOUT, env=env, cwd=self.folder)
        log.close()

    def running(self):
        return self.process is not None and self.process.poll() is None

    def stop(self, timeout=30, checked=True):
        """Ends the program as a user does, with its Quit command (Ctrl+Q in its own window), and
        fails the step unless it ended with status 0; one still running after timeout seconds is
        killed first. Unchecked (after a road that failed already) it only makes sure the program
        is gone."""
        process, self.process = self.process, None
        if not process:
            return
        failure = None
        if process.poll() is None:
            try:
                # The window manager hands the keyboard over in its own time: the key goes only
                # once the program's window has it, never into another program's window.
                again_until("the program's window to have the keyboard", lambda: screen.activate(process.pid),
                            lambda: (screen.active() or (None,))[0] == process.pid)
                screen.key("q", modifiers=("Control_L",))
                process.wait(timeout)
            except (StepFailed, subprocess.TimeoutExpired) as error:
                failure = f"the program did not quit on its Quit command ({error})"
                process.kill()
                process.wait()
        status = process.poll()
        if failure is None and status != 0:
            failure = f"the program ended with {status}"
        if failure and checked:
            raise StepFailed(failure)

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    # Where the program keeps the language a user chose (its user defaults, an INI file).
    LANGUAGE_KEYS = ("tamvelo.preferredLocale", "AppleLanguages")

    def forget_language(self):
        """With the program stopped, drops the language a road chose from its settings, so that
        its next start shows the machine's language as every road expects, whatever a road that
        failed half-way left."""
        if self.running():
            raise StepFailed("the program's settings are changed only while it is stopped")
        config = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.path.expanduser("~"), ".config")
        path = os.path.join(config, "Tamvelo", "Tamvelo.conf")
        if not os.path.exists(path):
            return
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
        kept = [line for line in lines if line.split("=", 1)[0].strip() not in self.LANGUAGE_KEYS]
        if kept != lines:
            with open(path, "w", encoding="utf-8") as f:
                f.writelines(kept)


class PrivateSession:
    """What a second program needs beside the first one: its own home and XDG folders (settings,
    caches, the single-instance socket) and its own D-Bus session with an unlocked keyring, so
    that the two keep separate sign-ins. Its accessibility still goes to the suite's bus, where
    the roads find its windows by its process id."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        self.variables = {}

    def start(self):
        home, runtime = os.path.join(self.folder, "home"), os.path.join(self.folder, "runtime")
        os.makedirs(home, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        os.chmod(runtime, 0o700)
        a11y = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                               "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True, text=True,
                              check=True).stdout.strip()
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, text=True)
        self.processes.append(bus)
        address = bus.stdout.readline().strip()
        self.variables = {"HOME": home, "XDG_RUNTIME_DIR": runtime, "DBUS_SESSION_BUS_ADDRESS": address,
                          "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                          "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                          "XDG_CACHE_HOME": os.path.join(home, ".cache")}
        self._announce_accessibility(address, a11y)
        env = dict(os.environ, **self.variables)
        env.pop("GNOME_KEYRING_CONTROL", None)
        keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                                   stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env)
        keyring.stdin.write(b"tamvelo-test")
        keyring.stdin.close()
        self.processes.append(keyring)

        def serving():
            answer = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                     "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                     "string:org.freedesktop.secrets"], capture_output=True, text=True, env=env)
            return "boolean true" in answer.stdout

        wait_until("the second keyring", serving, timeout=20)

    A11Y = """<node>
      <interface name="org.a11y.Bus"><method name="GetAddress"><arg type="s" direction="out"/></method></interface>
      <interface name="org.a11y.Status"><property name="IsEnabled" type="b" access="read"/>
        <property name="ScreenReaderEnabled" type="b" access="read"/></interface></node>"""

    def _announce_accessibility(self, address, a11y):
        """Qt finds the accessibility bus through its session bus's org.a11y.Bus: answer there
        with the suite's bus, as the desktop's launcher does, from a thread of our own."""
        import threading
        from gi.repository import Gio, GLib
        ready = threading.Event()

        def serve():
            context = GLib.MainContext.new()
            context.push_thread_default()
            connection = Gio.DBusConnection.new_for_address_sync(
                address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
            bus, status = Gio.DBusNodeInfo.new_for_xml(self.A11Y).interfaces
            connection.register_object("/org/a11y/bus", bus, lambda *call: call[-1].return_value(
                GLib.Variant("(s)", (a11y,))), None, None)
            connection.register_object("/org/a11y/bus", status, None,
                                       lambda *asked: GLib.Variant("b", True), None)
            Gio.bus_own_name_on_connection(connection, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE, None, None)
            self.loop = GLib.MainLoop.new(context, False)
            self.connection = connection
            ready.set()
            self.loop.run()

        threading.Thread(target=serve, daemon=True).start()
        ready.wait(10)

    def env(self):
        return dict(self.variables)

    def stop(self):
        if getattr(self, "loop", None):
            self.loop.quit()
            self.loop = None
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []


# ---- the accessibility tree ------------------------------------------------------------------

def role(node):
    return node.getRoleName()


def name(node):
    return node.name or ""


def showing(node):
    state = node.getState()
    return state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_VISIBLE)


def children(node):
    try:
        return [c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c is not None]
    except Exception:
        return []


def walk(node, depth=60):
    stack = [(node, 0)]
    while stack:
        current, level = stack.pop()
        yield current
        if level < depth:
            stack.extend((c, level + 1) for c in reversed(children(current)))


def text_of(node):
    """What a screen reader reads for a node: its name, else its text."""
    if node.name:
        return node.name
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def matches(node, name=None, role_name=None, contains=None, visible=True, predicate=None):
    if role_name is not None and role(node) not in (role_name if isinstance(role_name, tuple) else (role_name,)):
        return False
    if name is not None and text_of(node) != name:
        return False
    if contains is not None and contains.lower() not in text_of(node).lower():
        return False
    if predicate is not None and not predicate(node):
        return False
    return not visible or showing(node)


def still_matches(node, criteria):
    try:
        return matches(node, **criteria)
    except Exception:  # the node went while it was being read
        return False


def applications(pid=None):
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for app in children(desktop):
        try:
            if pid is None or app.get_process_id() == pid:
                found.append(app)
        except Exception:
            pass
    return found


def windows(pid):
    return [w for app in applications(pid) for w in children(app)]


class Gone(Exception):
    """The node left the tree (or stopped showing) while a step read it."""


STEP_TIMEOUT = 20.0  # how long a step looks for a control the program replaced under it


class Node:
    """A control as a find step found it, and how. The program may replace or remove a control
    at any moment (a list reloads, a page is built anew): a step reads it through `read`, which,
    when the node it holds has left the tree, finds it again by the same criteria within the
    step's time-out, preferring the same role and name at the place it was last seen. Anything
    else asked of it goes to the node it holds now, as to a plain pyatspi node."""

    def __init__(self, accessible, pid=None, root=None, criteria=None, what=None):
        self._accessible, self._pid, self._root = accessible, pid, root
        try:
            self._role, self._name = role(accessible), text_of(accessible)
            self._visible = showing(accessible)
        except Exception:
            self._role = self._name = None
            self._visible = True
        self._criteria = criteria if criteria is not None else (
            {} if self._role is None else {"role_name": self._role, "name": self._name, "visible": self._visible})
        self._what = what or f"{self._role or 'a control'} {self._name!r}"
        try:
            self._box = box_of(accessible)  # where it was last seen
        except Exception:
            self._box = None

    def __getattr__(self, attribute):  # what a road asks of the node itself
        return getattr(self.__dict__["_accessible"], attribute)

    def __eq__(self, other):
        return unwrap(self) == unwrap(other)

    def __hash__(self):
        return hash(self._accessible)

    def __len__(self):
        return len(self._accessible)

    def __bool__(self):  # a found control, children or none (len() alone would make a leaf false)
        return True

    def __getitem__(self, index):
        return self._accessible[index]

    def __iter__(self):
        return iter(children(self._accessible))

    def __repr__(self):
        return f"<{self._what}>"

    def read(self, step, reader, timeout=None):
        """reader(node) on the node as the tree has it now. A node that went is found again
        until the time-out, then the step fails naming itself and the control. A StepFailed
        from the reader (the control is there but wrong) fails at once."""
        deadline = time.monotonic() + (STEP_TIMEOUT if timeout is None else timeout)
        while True:
            try:
                return reader(self._current())
            except StepFailed:
                raise
            except Exception as error:  # gone, or went while it was read
                reason = error
            if time.monotonic() > deadline:
                raise StepFailed(f"{step}: {self._what} is not there any more (last seen as {self._role} "
                                 f"{self._name!r} at {self._box}; {type(reason).__name__}: {reason})")
            time.sleep(0.1)

    def _current(self):
        """The node it stands for, found again first if the one held has gone."""
        if not self._alive(self._accessible):
            again = self._find_again()
            if again is None:
                raise Gone("not in the tree")
            self._accessible = again
        return self._accessible

    def _alive(self, accessible):
        try:
            if accessible.getState().contains(pyatspi.STATE_DEFUNCT):
                return False
            window_holding(accessible)
            return not (self._criteria.get("visible", True) and not showing(accessible))
        except Exception:
            return False

    def _find_again(self):
        """One look through the tree for what matches how the node was found: the same role and
        name first, then the nearest to where it was last seen."""
        if not self._criteria:
            return None
        if self._root is not None:
            try:
                scope = walk(self._root._current())
            except Exception:
                return None
        else:
            scope = (n for w in windows(self._pid) for n in walk(w))
        found = [n for n in scope if still_matches(n, self._criteria)]

        def likeness(node):
            try:
                same_kind = (role(node), text_of(node)) == (self._role, self._name)
                x, y, w, h = box_of(node)
                far = abs(x - self._box[0]) + abs(y - self._box[1]) if self._box else 0
            except Exception:
                return (1, 0)
            return (0 if same_kind else 1, far)
        return min(found, key=likeness) if found else None


def unwrap(node):
    return node._accessible if isinstance(node, Node) else node


def handle(node):
    """The node as a Node: one the harness found keeps how; any other is found again by its
    role and name in its program."""
    if isinstance(node, Node):
        return node
    try:
        pid = node.get_process_id()
    except Exception:
        pid = None
    return Node(node, pid=pid)


def find_all(pid, **criteria):
    return [Node(n, pid=pid, criteria=criteria) for w in windows(pid) for n in walk(w) if still_matches(n, criteria)]


def find_in(root, what=None, timeout=20.0, **criteria):
    """The first node under root that matches, once it shows."""
    root = handle(root)
    found = wait_until(what or repr(criteria), lambda: next(
        (n for n in walk(root._current()) if matches(n, **criteria)), None), timeout)
    return Node(found, root=root, criteria=criteria, what=what)


def find(pid, what=None, timeout=20.0, **criteria):
    found = wait_until(what or repr(criteria), lambda: next(
        (n for w in windows(pid) for n in walk(w) if still_matches(n, criteria)), None), timeout)
    return Node(found, pid=pid, criteria=criteria, what=what)


def gone(pid, what=None, timeout=20.0, **criteria):
    wait_until(f"{what or criteria} to go", lambda: not find_all(pid, **criteria), timeout)


# What a step reads of a node as the tree has it at that moment; each raises when the node has
# left the tree, for Node.read to find it again.

def box_of(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def window_holding(node):
    """The top-level window holding the node; Gone when the node hangs in no window any more."""
    for _ in range(200):
        parent = node.parent
        if parent is None:
            raise Gone("no longer in a window")
        if role(parent) == "application":
            return node
        node = parent
    raise Gone("in no window within 200 levels")


def point_in(node, x, y):
    return window_holding(node).queryComponent().getAccessibleAtPoint(int(x), int(y), pyatspi.DESKTOP_COORDS)


def area_of(window):
    x, y, w, h = box_of(window)
    sw, sh = screen.size()
    left, top = max(x, 0), max(y, 0)
    return left, top, min(x + w, sw) - left, min(y + h, sh) - top


# The roads' hands: the suite's Screen, whose pointer a mouse user clicks with; a road that walks
# as a screen-reader user does (mouse_user False) presses by accessible actions and keys alone.
screen = None
mouse_user = True


def press(node):
    """A mouse user's click at the node's centre, else (walking as a screen-reader user) its
    accessible press action."""
    if mouse_user:
        click(node)
    else:
        act(node)


def act(node):
    """The node's press action (else its first), what a screen reader's 'activate' does. It is
    sent once: the program does the press before it answers, so a press that closes a sheet or
    starts a slow page can outlast the bus's wait for that answer, and the control may be gone
    by then. An unanswered press was delivered and is not sent again; only a press the program
    refused because the node had already gone is sent to the control found again."""
    def do(accessible):
        action = accessible.queryAction()
        if action.nActions == 0:
            raise StepFailed(f"{role(accessible)} {name(accessible)!r} has no accessible action")
        names = [action.getName(i) for i in range(action.nActions)]
        wanted = next((w for w in ("Press", "press", "click", "Toggle", "toggle") if w in names), names[0])
        try:
            action.doAction(names.index(wanted))
        except Exception as error:
            if not unanswered(error):
                raise
    handle(node).read("act", do)


def unanswered(error):
    """Whether a call on the bus reached the program and only its answer did not come back in
    time (as against a node the program no longer has)."""
    text = str(error)
    return any(said in text for said in ("Did not receive a reply", "NoReply", "Timeout was reached"))


def focus(node, timeout=10):
    """Gives the node the keyboard: its window made the window manager's active one, as a click
    on its title bar does, then the node's own focus action. A field that still lacks the
    keyboard (another program's window kept it) is clicked with the pointer, as a user does.
    Fails unless the node is focused in the active window; the typing after checks it again."""
    node = handle(node)
    for way in ("action", "pointer", "action"):
        if has_keyboard(node):
            break
        bring_forward(node)
        if way == "pointer" and node.read("focus", editable):
            click(node)
        else:
            node.read("focus", set_focus)
        try:
            wait_until(f"the keyboard on {node._what}", lambda: has_keyboard(node), timeout / 3)
            break
        except StepFailed:
            continue
    else:
        raise StepFailed(f"focus: {node._what} did not get the keyboard; the window manager's active "
                         f"window is {screen.active()}")
    screen.typing_into = node


def set_focus(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("SetFocus") if "SetFocus" in names else 0)


def editable(accessible):
    return accessible.getState().contains(pyatspi.STATE_EDITABLE)


def has_keyboard(node):
    """Whether keys go to the node: focused in its window, which is active in the tree and is
    the window manager's active window."""
    def check(accessible):
        window = window_holding(accessible)
        return (accessible.getState().contains(pyatspi.STATE_FOCUSED)
                and window.getState().contains(pyatspi.STATE_ACTIVE)
                and (screen.active() or (None,))[0] == accessible.get_process_id())
    try:
        return node.read("focus", check, timeout=2)
    except StepFailed:
        return False


def bring_forward(node):
    """Asks the window manager to make the node's window the active one."""
    def ask(accessible):
        window = window_holding(accessible)
        screen.activate(accessible.get_process_id(), name(window), box_of(window)[2:])
    handle(node).read("bringing its window forward", ask)


def extents(node):
    node = handle(node)
    node._box = node.read("extents", box_of)
    return node._box


def describe(node):
    try:
        node = unwrap(node)
        return f"{role(node)} {text_of(node)!r} at {box_of(node)}"
    except Exception:
        return "a node that went"


def window_of(node):
    return handle(node).read("window", window_holding)


def same(a, b):
    a, b = unwrap(a), unwrap(b)
    try:
        return a == b or (a.path == b.path and a.get_process_id() == b.get_process_id())
    except Exception:
        return False


def within(node, ancestor, depth=60):
    node = unwrap(node)
    while node is not None and depth:
        if same(node, ancestor):
            return True
        node, depth = node.parent, depth - 1
    return False


def at_point(node, x, y):
    """What the tree's hit test finds at a point of the node's window (the topmost accessible)."""
    return handle(node).read(f"hit test at {(x, y)}", lambda a: point_in(a, x, y))


def visible_area(node):
    """The part of the node's window that lies on the main screen."""
    return handle(node).read("visible area", lambda a: area_of(window_holding(a)))


def aim(node):
    """Where a mouse user clicks the node: its centre, once the tree says it shows there and is
    what lies at that point (else StepFailed naming what covers it)."""
    x, y, w, h = box_of(node)
    if w < 1 or h < 1:
        raise StepFailed(f"{describe(node)} has no size")
    cx, cy = x + w // 2, y + h // 2
    ax, ay, aw, ah = area_of(window_holding(node))
    if not (ax <= cx < ax + aw and ay <= cy < ay + ah):
        raise StepFailed(f"{describe(node)} lies outside its window's visible area {(ax, ay, aw, ah)}")
    hit = point_in(node, cx, cy)
    web = hit is not None and any(role(n) == "document web" for n in [hit] + ancestors_between(hit, None)) and not any(
        role(n) == "document web" for n in ancestors_between(node, None))
    covered = not web and (hit is None or not within(hit, node)) and not (hit is not None and clipped_at(hit, cx, cy))
    if covered:
        raise StepFailed(f"{describe(node)} is covered at its centre by {describe(hit) if hit else 'nothing'}")
    return cx, cy


def target(node, step="click"):
    """Where a mouse user clicks the node (see aim), found again if it went meanwhile."""
    return handle(node).read(step, aim)


def click(node, button=1, count=1):
    """A click (or double click) of a mouse button at the node's centre, through the real pointer;
    a control still fading in or out is given a moment, as a hand waits for it."""
    node = handle(node)
    deadline = time.monotonic() + 2
    while True:
        try:
            point = target(node)
            break
        except StepFailed:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.2)
    in_front(node, *point)
    screen.click_at(*point, button=button, count=count)


def in_front(node, x, y):
    """The tree knows nothing of other programs' windows: where one lies over the node's window
    at the point, the node's window is brought to the front first, as a user does before a click."""
    node = handle(node)
    pid = node.read("bringing to the front", lambda a: a.get_process_id())
    owner = screen.owner_at(x, y)
    if owner is None or owner[0] in (pid, None):
        return
    bring_forward(node)
    wait_until(f"{node._what}'s window in front of {owner[1]!r} at {(x, y)}",
               lambda: (screen.owner_at(x, y) or (pid,))[0] in (pid, None), 5)


def scroll_until(node, what, done, button=5, turns=40):
    """The mouse wheel turned over the node's centre (down; button 4: up) until `done()` holds."""
    x, y, w, h = extents(node)
    in_front(node, x + w // 2, y + h // 2)
    xtest.fake_input(screen.display, X.MotionNotify, x=x + w // 2, y=y + h // 2)
    screen.display.sync()
    for _ in range(turns):
        if done():
            return
        xtest.fake_input(screen.display, X.ButtonPress, button)
        xtest.fake_input(screen.display, X.ButtonRelease, button)
        screen.display.sync()
        time.sleep(0.05)
    wait_until(what, done, 2)


def open_item(node):
    """What opens a list's item: a mouse user's double click, a screen reader's press action."""
    if mouse_user:
        double_click(node)
    else:
        act(node)


def right_click(node):
    click(node, button=3)


def double_click(node):
    click(node, count=2)


CONTROLS = ("push button", "toggle button", "check box", "radio button", "combo box", "text", "password text",
            "entry", "menu item", "check menu item", "radio menu item", "page tab", "link", "slider",
            "spin button", "list item", "switch")
WORDS = ("label", "static", "heading")
SMALLEST = 8  # px across, each way, of anything to click
# A control that a list or scroll pane has scrolled out of its view is there to scroll to, not covered.
SCROLLERS = ("list", "scroll pane", "table", "tree", "list box")
# What lies over the window on purpose: a sheet, a menu or a tip covers what is under it. A web
# page's tree places its page at the window's corner (the web view's own fault), so what it
# seems to cover is not judged by it.
LAYERS = ("dialog", "alert", "menu", "popup menu", "tool tip", "document web")


def layout_faults(pid):
    """What a sighted user meets wrong on the shown windows of the program: a showing, enabled
    control too small to click, that lies (partly) outside its window's visible area or is not what
    lies at its centre; a text drawn wider than its box. Web pages are the sites' own."""
    faults = []
    for window in windows(pid):
        try:
            if not showing(window) or box_of(window)[2] < 2:
                continue
            area = area_of(window)
            # A sheet up takes the window: what lies under it waits, as it may (scrolled, say).
            sheets = [n for n in walk(window) if role(n) == "dialog" and showing(n) and not same(n, window)]
        except Exception:
            continue
        stack = sheets or [window]
        while stack:
            node = stack.pop()
            try:
                if not showing(node) or role(node) == "document web":
                    continue
                fault = control_fault(node, area) if role(node) in CONTROLS else text_fault(node)
            except Exception:  # the node went while it was read
                continue
            if fault:
                faults.append(fault)
            stack.extend(children(node))
    return faults


def control_fault(node, area):
    if not node.getState().contains(pyatspi.STATE_ENABLED):
        return None
    x, y, w, h = box_of(node)
    if w < SMALLEST or h < SMALLEST:
        return f"{describe(node)} is too small to click"
    if role(node) == "list item" and not inside((x, y, w, h), area):
        return None  # a list's item scrolled (in part) out of its list's view
    ancestors = ancestors_between(node, None)
    scroller = next((n for n in ancestors if role(n) in SCROLLERS), None)
    if scroller is None and not inside(box_of(node), area):
        # A plain scroll view has no role of its own in the tree: its scroll bar shows it.
        scroller = next((n for n in ancestors if any(role(c) == "scroll bar" for c in children(n))), None)
    if scroller is not None:
        # Scrolled out of its list's view (wholly or in part) is there to scroll to; the list
        # itself must lie in the window.
        x, y, w, h = box_of(scroller)
    if not inside((x, y, w, h), area):
        what = f"{describe(node)} in {describe(scroller)}" if scroller is not None else describe(node)
        return f"{what} lies outside its window's visible area {area}"
    x, y, w, h = box_of(node)
    hit = point_in(node, x + w // 2, y + h // 2)
    if hit is not None and within(hit, node):
        return None
    if hit is not None and clipped_at(hit, x + w // 2, y + h // 2):
        return None  # the tree's hit test found what its scroller clips away there, not what is drawn
    if scroller is not None and (hit is None or within(scroller, hit) or within(hit, scroller)):
        return None
    if hit is not None and any(role(n) in LAYERS for n in [hit] + ancestors_between(hit, None)):
        return None
    corners = ((x + 2, y + 2), (x + w - 3, y + 2), (x + 2, y + h - 3), (x + w - 3, y + h - 3))
    if sum(not within(point_in(node, *corner), node) for corner in corners) >= 3:
        return None  # (nearly) wholly under another page, as the settings lie over the main window
    return f"{describe(node)} is covered at its centre by {describe(hit) if hit else 'nothing'}"


def clipped_at(node, x, y):
    """Whether the point lies outside the view of a scroller holding the node: the node is
    scrolled away there, though Qt's hit test still finds it."""
    for scroller in (n for n in ancestors_between(node, None) if role(n) in SCROLLERS):
        sx, sy, sw, sh = box_of(scroller)
        if not (sx <= x < sx + sw and sy <= y < sy + sh):
            return True
    return False


def inside(box, area):
    x, y, w, h = box
    ax, ay, aw, ah = area
    return not (x < ax - 1 or y < ay - 1 or x + w > ax + aw + 1 or y + h > ay + ah + 1)


def ancestors_between(node, ancestor):
    """The node's ancestors up to the given one (None: all), with it."""
    node = node.parent
    found = []
    while node is not None and not same(node, ancestor):
        found.append(node)
        node = node.parent
    return found + ([ancestor] if ancestor is not None else [])


def text_fault(node):
    """A text whose characters reach past its box (drawn cut or elided)."""
    if role(node) not in WORDS:
        return None
    text = node.queryText()
    if text.characterCount == 0:
        return None
    x, y, w, h = box_of(node)
    drawn = text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS)
    width = drawn[2] if isinstance(drawn, tuple) else drawn.width
    if width > w + 2:
        return f"{describe(node)} is drawn {width} px wide in its box of {w} px"
    return None


def dump(pid, path):
    """The whole tree, one node a line, kept with the screenshots to read what a user had."""
    with open(path, "w") as f:
        for w in windows(pid):
            stack = [(w, 0)]
            while stack:
                node, level = stack.pop()
                try:
                    line = f"{'  ' * level}{role(node)} {text_of(node)!r}{'' if showing(node) else ' (hidden)'}"
                except Exception as e:
                    line = f"{'  ' * level}<gone: {e}>"
                f.write(line + "\n")
                stack.extend((c, level + 1) for c in reversed(children(node)))


# ---- keyboard, mouse and screen --------------------------------------------------------------

class Screen:
    SYMBOLS = {" ": "space", "@": "at", ".": "period", "-": "minus", "_": "underscore", "/": "slash",
               ":": "colon", "!": "exclam", "+": "plus", "\n": "Return"}

    def __init__(self, shots, scratch):
        self._local_cookie(scratch)
        self.display = xdisplay.Display()
        self.root = self.display.screen().root
        self.shots = shots
        self.count = 0
        os.makedirs(shots, exist_ok=True)

    @staticmethod
    def _local_cookie(scratch):
        """python-xlib reads no wildcard entries of an X authority file: give it the server's
        cookie for this host in a copy of the file."""
        source = os.environ["XAUTHORITY"]
        copy = os.path.join(scratch, "Xauthority")
        shutil.copy2(source, copy)
        listed = subprocess.run(["xauth", "-f", copy, "list"], capture_output=True, text=True, check=True).stdout
        cookie = listed.split()[-1]
        subprocess.run(["xauth", "-q", "-f", copy, "add", os.environ["DISPLAY"], "MIT-MAGIC-COOKIE-1", cookie],
                       check=True)
        os.environ["XAUTHORITY"] = copy

    def _keycode(self, keysym):
        code = self.display.keysym_to_keycode(keysym)
        if not code:
            raise StepFailed(f"no key for keysym {keysym}")
        shifted = self.display.keycode_to_keysym(code, 0) != keysym
        return code, shifted

    def key(self, name, modifiers=()):
        """One key stroke by its X name ('Right', 'Return', 'a'), with held modifiers."""
        held = [self.display.keysym_to_keycode(XK.string_to_keysym(m)) for m in modifiers]
        code, shifted = self._keycode(XK.string_to_keysym(name))
        if shifted:
            held.append(self.display.keysym_to_keycode(XK.string_to_keysym("Shift_L")))
        for m in held:
            xtest.fake_input(self.display, X.KeyPress, m)
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        for m in reversed(held):
            xtest.fake_input(self.display, X.KeyRelease, m)
        self.display.sync()

    typing_into = None  # the control the last focus step gave the keyboard

    def type(self, text):
        """Types into the control the road last gave the keyboard (see focus), given it back
        first where it went elsewhere meanwhile: never into whichever window holds it."""
        if self.typing_into is not None and not has_keyboard(self.typing_into):
            focus(self.typing_into)
        for c in text:
            self.key(self.SYMBOLS.get(c, c))
            time.sleep(0.01)

    def active(self):
        """The process id and title of the window manager's active window, else None."""
        atom = self.display.intern_atom
        try:
            active = self.root.get_full_property(atom("_NET_ACTIVE_WINDOW"), X.AnyPropertyType)
            if not active or not active.value[0]:
                return None
            window = self.display.create_resource_object("window", active.value[0])
            owner = window.get_full_property(atom("_NET_WM_PID"), X.AnyPropertyType)
            title = window.get_full_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"))
        except Exception:  # the window went while it was read
            return None
        return (owner.value[0] if owner else None), (title.value.decode() if title else "")

    def _client(self, pid, title, size=None):
        atom = self.display.intern_atom
        clients = self.root.get_full_property(atom("_NET_CLIENT_LIST"), X.AnyPropertyType)
        seen = []
        for wid in (clients.value if clients else []):
            window = self.display.create_resource_object("window", wid)
            owner = window.get_full_property(atom("_NET_WM_PID"), X.AnyPropertyType)
            name = window.get_full_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"))
            name = name.value.decode() if name else ""
            seen.append((owner.value[0] if owner else None, name))
            if not owner or owner.value[0] != pid:
                continue
            if title is not None and name != title:
                continue
            if size is not None and (window.get_geometry().width, window.get_geometry().height) != tuple(size):
                continue
            return window
        raise StepFailed(f"no window {title!r} of the program among {seen}")

    def _tell_wm(self, window, message, values):
        event = protocol_event.ClientMessage(window=window, client_type=self.display.intern_atom(message),
                                             data=(32, values + [0] * (5 - len(values))))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.display.sync()

    def activate(self, pid, title=None, size=None):
        """Asks the window manager to give keyboard focus to a window of the process, as a click
        on its title bar would; `size` tells apart windows of one title."""
        self._tell_wm(self._client(pid, title, size), "_NET_ACTIVE_WINDOW", [2, X.CurrentTime])

    def maximise(self, pid, title, on):
        """Maximises a window of the process, or gives it back its size, as its title bar's
        button does."""
        atom = self.display.intern_atom
        self._tell_wm(self._client(pid, title), "_NET_WM_STATE",
                      [1 if on else 0, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2])

    def resize(self, pid, title, width, height):
        """Gives a window of the process that size, as dragging its corner does."""
        flags = (1 << 10) | (1 << 11) | (2 << 12)  # width and height given, by a user's pager
        self._tell_wm(self._client(pid, title), "_NET_MOVERESIZE_WINDOW", [flags, 0, 0, width, height])

    def keep_above(self, pid, title, above, size=None):
        """Puts a window into or out of the always-on-top layer, as the desktop's window menu
        does: the audience window and the presenter display share one screen here, where a
        presenter would have them on two."""
        atom = self.display.intern_atom
        self._tell_wm(self._client(pid, title, size), "_NET_WM_STATE",
                      [1 if above else 0, atom("_NET_WM_STATE_ABOVE"), 0, 2])

    def owner_at(self, x, y):
        """The process id and title of the topmost program window at a point of the main
        screen; None where no program's window lies."""
        atom = self.display.intern_atom
        stacking = self.root.get_full_property(atom("_NET_CLIENT_LIST_STACKING"), X.AnyPropertyType)
        for wid in reversed(stacking.value if stacking else []):
            window = self.display.create_resource_object("window", wid)
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                geometry = window.get_geometry()
                origin = self.root.translate_coords(window, 0, 0)
                if not (origin.x <= x < origin.x + geometry.width and origin.y <= y < origin.y + geometry.height):
                    continue
                owner = window.get_full_property(atom("_NET_WM_PID"), X.AnyPropertyType)
                title = window.get_full_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"))
            except Exception:  # the window went while it was read
                continue
            return (owner.value[0] if owner else None), (title.value.decode() if title else "")
        return None

    def size(self):
        geometry = self.root.get_geometry()
        return geometry.width, geometry.height

    def click_at(self, x, y, button=1, count=1):
        xtest.fake_input(self.display, X.MotionNotify, x=int(x), y=int(y))
        self.display.sync()
        time.sleep(0.05)  # hovered first, as a hand moves before it clicks
        for _ in range(count):
            xtest.fake_input(self.display, X.ButtonPress, button)
            self.display.sync()
            xtest.fake_input(self.display, X.ButtonRelease, button)
            self.display.sync()
            time.sleep(0.03)

    def drag(self, points):
        xtest.fake_input(self.display, X.MotionNotify, x=int(points[0][0]), y=int(points[0][1]))
        self.display.sync()
        xtest.fake_input(self.display, X.ButtonPress, 1)
        self.display.sync()
        for x, y in points[1:]:
            time.sleep(0.02)
            xtest.fake_input(self.display, X.MotionNotify, x=int(x), y=int(y))
            self.display.sync()
        time.sleep(0.05)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    def grab(self, number=0):
        """One X screen's pixels."""
        root = self.display.screen(number).root
        geometry = root.get_geometry()
        raw = root.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (geometry.width, geometry.height), raw.data, "raw", "BGRX")

    def shot(self, label):
        """Keeps a screenshot of this step, every screen side by side; returns the main
        screen's image."""
        self.count += 1
        images = [self.grab(n) for n in range(self.display.screen_count())]
        whole = Image.new("RGB", (sum(i.width for i in images), max(i.height for i in images)))
        x = 0
        for image in images:
            whole.paste(image, (x, 0))
            x += image.width
        safe = "".join(c if c.isalnum() or c in "-_" else "-" for c in label)
        whole.save(os.path.join(self.shots, f"{self.count:03d}-{safe}.png"))
        return images[0]


def region(image, box):
    x, y, w, h = (int(v) for v in box)
    return image.crop((x, y, x + w, y + h))


def difference(a, b):
    """Mean absolute difference of two images of one size, 0 (same) to 255."""
    if a.size != b.size:
        b = b.resize(a.size)
    return sum(ImageStat.Stat(ImageChops.difference(a.convert("RGB"), b.convert("RGB"))).mean) / 3


def render_page(pdf, page, size, folder):
    """The page as the reference renderer draws it at exactly size (width, height)."""
    prefix = os.path.join(folder, f"reference-{page}-{size[0]}x{size[1]}")
    subprocess.run(["pdftoppm", "-f", str(page), "-l", str(page), "-singlefile", "-png",
                    "-scale-to-x", str(size[0]), "-scale-to-y", str(size[1]), pdf, prefix], check=True)
    return Image.open(prefix + ".png").convert("RGB")


def text_of_value(node):
    """What a text field holds."""
    def read(accessible):
        text = accessible.queryText()
        return text.getText(0, text.characterCount)
    return handle(node).read("reading the text", read)
