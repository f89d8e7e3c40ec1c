"""The whole-program suite's runner: sets up the stand-in and the program, walks the roads in
order and prints 'N passed, N failed'. A road that fails leaves its screenshot, the program's
log and the accessibility tree; the program is started afresh for the next road."""
import argparse
import contextlib
import functools
import http.server
import os
import shutil
import threading
import subprocess
import sys
import tempfile
import time
import traceback

import glob
import importlib
import re

import harness
import roads


class Context:
    """What every road shares: the stand-in, the program, the screen and the test files."""

    def __init__(self, args, scratch):
        self.args, self.scratch = args, scratch
        self.shots = args.shots
        self.pages = args.pages
        data = os.path.join(scratch, "backend")
        # Run by root, the stand-in's database runs as the postgres user, who may pass through
        # the scratch folder to its own data, never look inside.
        os.mkdir(data, 0o711 if os.geteuid() == 0 else 0o700)
        self.stand_in = harness.StandIn(os.path.join(args.bin, "tamvelo-backend"), data,
                                        os.path.join(args.shots, "backend.log"))
        self.program = harness.Program(args.bin, os.path.join(scratch, "app"),
                                       os.path.join(args.shots, "tamvelo.log"))
        self.screen = harness.Screen(args.shots, scratch)
        self.files = os.path.join(scratch, "files")
        os.mkdir(self.files)
        self.site = self._serve(args.pages)
        self.road = ""
        self.user = None  # (e-mail, password, name) of the signed-in user
        self.swept = []  # (road, screen) of every layout sweep
        self.swept_maximised = set()  # screens also swept in the maximised window
        harness.screen = self.screen

    def _serve(self, pages):
        """The test decks on a local web server, as a deck's host would serve them."""
        folder = os.path.join(self.scratch, "site")
        shutil.copytree(pages, folder)
        with open(os.path.join(folder, "keys-deck.html"), "w") as f:
            f.write(roads.KEYS_DECK)

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return f"http://127.0.0.1:{server.server_address[1]}"

    @property
    def pid(self):
        return self.program.process.pid

    def shot(self, label):
        return self.screen.shot(f"{self.road}-{label}")

    def sweep(self, screen):
        """The layout sweep of the screen the road shows now, with its screenshot, at the main
        window's default size and then maximised (once per screen name); a fault fails the step
        naming the screen, the control and its extents."""
        self.swept.append((self.road, screen))
        self._sweep_as_shown(screen)
        frame = self._main_frame()
        if frame is None or screen in self.swept_maximised or harness.extents(frame)[2] >= self.screen.size()[0] - 2:
            return
        self.swept_maximised.add(screen)
        with self.maximised():
            self._sweep_as_shown(f"{screen}-maximised")

    @contextlib.contextmanager
    def maximised(self):
        """The main window maximised for the block, as its title bar's button does, then given
        back its size."""
        frame = self._main_frame()
        width = harness.extents(frame)[2]
        self.screen.maximise(self.pid, "Tamvelo", True)
        try:
            harness.wait_until("the window maximised",
                               lambda: harness.extents(frame)[2] >= self.screen.size()[0] - 2, 10)
            time.sleep(0.2)  # the views lay out to the new size on their next frame
            yield
        finally:
            # The window manager may drop a request that comes while a sheet takes the focus:
            # asked again, as a user clicks the title bar's button again.
            harness.again_until("the window back to its size",
                                lambda: self.screen.maximise(self.pid, "Tamvelo", False),
                                lambda: harness.extents(frame)[2] <= width + 2)

    @contextlib.contextmanager
    def sized(self, width, height):
        """The main window at that size for the block, as dragging its corner does, then given
        back its size."""
        frame = self._main_frame()
        _, _, old_width, old_height = harness.extents(frame)

        def at(w, h):
            return lambda: all(abs(got - wanted) <= 2 for got, wanted in zip(harness.extents(frame)[2:], (w, h)))
        harness.again_until(f"the window at {width} x {height}",
                            lambda: self.screen.resize(self.pid, "Tamvelo", width, height), at(width, height))
        try:
            time.sleep(0.2)  # the views lay out to the new size on their next frame
            yield
        finally:
            harness.again_until("the window back to its size",
                                lambda: self.screen.resize(self.pid, "Tamvelo", old_width, old_height),
                                at(old_width, old_height))

    def _main_frame(self):
        """The program's main window when it shows, else None."""
        try:
            return next((w for w in harness.windows(self.pid)
                         if harness.role(w) == "frame" and w.name == "Tamvelo" and harness.showing(w)), None)
        except Exception:
            return None

    def _sweep_as_shown(self, screen):
        """A fault that an animation still moving explains is given a moment to settle."""
        faults = []
        for attempt in range(4):
            if attempt:
                time.sleep(0.4)
            self.shot(screen)
            faults = harness.layout_faults(self.pid)
            if not faults:
                return
        self.shot(f"{screen}-LAYOUT")
        raise harness.StepFailed(f"layout of {screen!r}:\n    " + "\n    ".join(faults))

    def start_program(self, *arguments):
        self.program.start(*arguments)
        harness.wait_until("the program on the accessibility bus", lambda: harness.applications(self.pid),
                           timeout=60)

    def restart_program(self):
        self.program.stop()
        self.start_program()


def all_roads():
    """The roads of roads.py, then those of each roads_<area>.py beside it, by file name."""
    found = list(roads.ROADS)
    here = os.path.dirname(os.path.abspath(__file__))
    for path in sorted(glob.glob(os.path.join(here, "roads_*.py"))):
        module = importlib.import_module(os.path.basename(path)[:-3])
        found += module.ROADS
        roads.EXPECTED_FAILURES.update(getattr(module, "EXPECTED_FAILURES", {}))
        roads.SCREEN_READER_ROADS.update(getattr(module, "SCREEN_READER_ROADS", set()))
    return found


# What the program's standard error says when a view is wrong; each fails the road it comes in.
QML_WARNINGS = re.compile(r"\.qml:\d+|Binding loop|TypeError|ReferenceError|is not a type|Cannot read property"
                          r"|has already been deleted|Detected anchors")


class Warnings:
    """The QML warnings and errors the road's programs printed (their logs in the screenshot
    folder) since the road began."""

    def __init__(self, folder):
        self.folder = folder
        self.offsets = {}

    def _logs(self):
        return sorted(glob.glob(os.path.join(self.folder, "tamvelo*.log")))

    def mark(self):
        self.offsets = {path: os.path.getsize(path) for path in self._logs()}

    def since_mark(self):
        found = []
        for path in self._logs():
            with open(path, "rb") as f:
                f.seek(self.offsets.get(path, 0))
                text = f.read().decode(errors="replace")
            found += [f"{os.path.basename(path)}: {line.strip()}" for line in text.splitlines()
                      if QML_WARNINGS.search(line)]
        return found


TIMES = "road-times.txt"  # where the time went, slowest road first; scripts/test prints it


def print_times(times, path):
    lines = [f"{seconds:7.1f} s  {road}" for seconds, road in sorted(times, reverse=True)]
    lines.append(f"{sum(seconds for seconds, _ in times):7.1f} s  all {len(times)} roads")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("where the time went:\n" + "\n".join(lines), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("only", nargs="*", help="names of the roads to walk (default: all)")
    args = parser.parse_args()
    for old in os.listdir(args.shots):
        os.remove(os.path.join(args.shots, old))

    base = os.environ.get("TMPDIR", "/tmp")
    if os.geteuid() == 0 and subprocess.run(["runuser", "-u", "postgres", "--", "test", "-x", base]).returncode:
        base = "/tmp"
    scratch = tempfile.mkdtemp(prefix="tamvelo-e2e.", dir=base)
    if os.geteuid() == 0:
        os.chmod(scratch, 0o711)
    at_spi = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    context = Context(args, scratch)
    passed, failed = [], []
    times = []  # (seconds, road)
    warnings = Warnings(args.shots)
    try:
        context.stand_in.start()
        context.program.configure(context.stand_in)
        for road in all_roads():
            if args.only and road.__name__ not in args.only:
                continue
            context.road = road.__name__
            expected = roads.EXPECTED_FAILURES.get(road.__name__)
            started = time.monotonic()
            print(f"--- {road.__name__}: {road.__doc__.strip().splitlines()[0]}", flush=True)
            harness.mouse_user = road.__name__ not in roads.SCREEN_READER_ROADS
            warnings.mark()
            try:
                if not context.program.running():
                    context.start_program()
                road(context)
                said = warnings.since_mark()
                if said:
                    raise harness.StepFailed("the program warned:\n    " + "\n    ".join(said))
                outcome = None
            except Exception as error:  # a failed road must not stop the others
                outcome = error
                traceback.print_exc()
                try:
                    context.shot("FAILED")
                    if context.program.running():
                        harness.dump(context.pid, os.path.join(args.shots, f"{road.__name__}-tree.txt"))
                except Exception:
                    traceback.print_exc()
                context.program.stop(checked=False)
                # A road that changes the language and fails before it changes it back must
                # not leave the roads after it in that language.
                context.program.forget_language()
                if context.stand_in.process is None:
                    context.stand_in.start()
            took = time.monotonic() - started
            times.append((took, road.__name__))
            if outcome is None and expected:
                print(f"    UNEXPECTED PASS ({took:.0f} s): marked as failing because {expected}", flush=True)
                failed.append(road.__name__)
            elif outcome is None or expected:
                print(f"    {'ok' if outcome is None else 'expected failure: ' + expected} ({took:.0f} s)", flush=True)
                passed.append(road.__name__)
            else:
                print(f"    FAILED ({took:.0f} s): {outcome}", flush=True)
                failed.append(road.__name__)
        # The last road's program ends as a user ends it, and must end well.
        if passed or failed:
            try:
                context.program.stop()
            except harness.StepFailed as error:
                print(f"--- quitting after the last road\n    FAILED: {error}", flush=True)
                failed.append("quitting after the last road")
    finally:
        context.program.stop(checked=False)
        context.stand_in.stop()
        at_spi.terminate()
        at_spi.wait()
        subprocess.run(["rm", "-rf", scratch])
    print_times(times, os.path.join(args.shots, TIMES))
    print(f"{len(passed)} passed, {len(failed)} failed" + (f": {', '.join(failed)}" if failed else ""))
    print(f"screenshots and logs: {args.shots}")
    print("layout swept: " + ", ".join(f"{road}/{screen}" for road, screen in context.swept))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
