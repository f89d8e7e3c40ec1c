"""A software update from a signed feed on this computer: the settings offer it, the update window
installs it into the program's own folder, and the program comes back as the new version."""
import base64
import functools
import http.server
import io
import json
import os
import plistlib
import shutil
import signal
import subprocess
import tarfile
import tempfile
import threading

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey

import harness
from harness import find, find_in, press, wait_until
from roads import BUTTON, TEXT, check
from roads_settings import close_settings, open_from_account_menu


class Adopted:
    """The restarted program: started by the old one, not by the suite, so followed and ended by
    its process id."""

    def __init__(self, pid):
        self.pid = pid

    def poll(self):
        try:
            with open(f"/proc/{self.pid}/status") as f:
                return 0 if "\nState:\tZ" in f.read() else None
        except FileNotFoundError:
            return 0

    def send_signal(self, number):
        os.kill(self.pid, number)

    def kill(self):
        self.send_signal(signal.SIGKILL)

    def wait(self, timeout=20):
        try:
            wait_until("the restarted program to end", lambda: self.poll() is not None, timeout)
        except harness.StepFailed:
            raise subprocess.TimeoutExpired(str(self.pid), timeout)


def programs_in(folder, other_than):
    """Ids of the processes running the program of this folder, but `other_than`."""
    program = os.path.join(folder, "tamvelo")
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) != other_than:
            try:
                if os.readlink(f"/proc/{entry}/exe") == program:
                    found.append(int(entry))
            except OSError:
                pass
    return found


def release(folder, key, feed_url, served):
    """Version 9.0.0 as a release would publish it: the program and its Info.plist in a signed
    archive, announced by a signed feed."""
    with open(os.path.join(folder, "Info.plist"), "rb") as f:
        info = plistlib.load(f)
    info.update(CFBundleShortVersionString="9.0.0", CFBundleVersion="900")
    archive = io.BytesIO()
    with tarfile.open(fileobj=archive, mode="w:gz") as tar:
        tar.add(os.path.join(folder, "tamvelo"), arcname="./tamvelo")
        plist = plistlib.dumps(info)
        entry = tarfile.TarInfo("./Info.plist")
        entry.size = len(plist)
        tar.addfile(entry, io.BytesIO(plist))
    archive = archive.getvalue()
    with open(os.path.join(served, "tamvelo-9.0.0.tar.gz"), "wb") as f:
        f.write(archive)
    inner = json.dumps({"version": "9.0.0", "build": "900", "notes": "Steadier slides.", "critical": False,
                        "url": "tamvelo-9.0.0.tar.gz",
                        "signature": base64.b64encode(key.sign(archive)).decode()}).encode()
    with open(os.path.join(served, "feed.json"), "w") as f:
        json.dump({"feed": base64.b64encode(inner).decode(), "signature": base64.b64encode(key.sign(inner)).decode()}, f)


def update_window(c):
    return wait_until("the update window", lambda: next(
        (w for w in harness.windows(c.pid) if harness.name(w) == "Check for Updates"), None), 30)


def road_update_install(c):
    """With a signed feed on this computer, the settings offer version 9.0.0; the update window
    installs it and restarts, and the program that comes back is 9.0.0."""
    folder = c.program.folder
    served = tempfile.mkdtemp(prefix="feed.", dir=c.scratch)

    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=served))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    key = Ed25519PrivateKey.generate()
    public = key.public_key().public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)
    feed_url = f"http://127.0.0.1:{server.server_address[1]}/feed.json"
    c.program.stop()
    try:
        # The build's own copy: its key, its feed, and the manifest that marks the folder as its own.
        plist = os.path.join(folder, "Info.plist")
        with open(plist, "rb") as f:
            info = plistlib.load(f)
        info.update(SUPublicEDKey=base64.b64encode(public).decode(), SUFeedURL=feed_url)
        os.remove(plist)  # a link to the build's file: replace, never write through
        with open(plist, "wb") as f:
            plistlib.dump(info, f, sort_keys=False)
        with open(os.path.join(folder, "tamvelo.manifest"), "w") as f:
            f.write("tamvelo\nInfo.plist\n")
        release(folder, key, feed_url, served)
        c.start_program()

        open_from_account_menu(c, "Settings")
        press(find(c.pid, name="General", role_name=BUTTON))
        find(c.pid, name="Version 9.0.0 is ready to install.", role_name=TEXT, timeout=60)
        c.sweep("update-offered")
        press(find(c.pid, name="Install Update", role_name=BUTTON))
        window = update_window(c)
        press(find_in(window, name="Install Update", role_name=BUTTON))
        relaunch = find_in(update_window(c), name="Install and Relaunch", role_name=BUTTON, timeout=120)
        c.sweep("update-ready")
        old = c.pid
        press(relaunch)
        wait_until("the old program to end", lambda: not c.program.running(), 60)
        check(c.program.process.returncode == 0, f"the program ended with {c.program.process.returncode}")
        restarted = wait_until("the restarted program", lambda: programs_in(folder, old), 60)
        c.program.process = Adopted(restarted[0])
        wait_until("the restarted program on the accessibility bus", lambda: harness.applications(c.pid), 60)

        open_from_account_menu(c, "Settings")
        press(find(c.pid, name="General", role_name=BUTTON))
        find(c.pid, name="Version 9.0.0 (900)", role_name=TEXT, timeout=30)
        c.sweep("update-updated")
        close_settings(c)
        # Nothing is left of the unpacked copy or of the old program.
        check(sorted(os.listdir(folder)) == ["Info.plist", "tamvelo", "tamvelo.manifest"],
              f"the program folder holds {sorted(os.listdir(folder))}")
    finally:
        c.program.stop()
        server.shutdown()
        # The next roads run the build's own program again.
        shutil.rmtree(folder)
        c.program.__init__(c.args.bin, folder, c.program.log_path)
        c.program.configure(c.stand_in)


ROADS = [road_update_install]
