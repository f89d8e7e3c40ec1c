"""The desktop session ending while the program runs."""
import signal

from harness import find_all, wait_until
from roads import BUTTON, check, main_window_shows


def road_session_end_quits(c):
    """A desktop session that ends sends the program SIGTERM: it quits as its Quit command
    does, with status 0, and the next start lands in the main window, still signed in."""
    main_window_shows(c)
    c.program.process.send_signal(signal.SIGTERM)
    wait_until("the program to quit", lambda: c.program.process.poll() is not None, 30)
    check(c.program.process.returncode == 0, f"the program ended with {c.program.process.returncode}")
    c.start_program()
    main_window_shows(c)
    check(not find_all(c.pid, name="Continue with Google", role_name=BUTTON), "the sign-in screen shows again")


ROADS = [road_session_end_quits]
