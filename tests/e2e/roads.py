"""The roads a user walks through the program, in order; each checks what the user would see
and hear. Controls are found by their accessible names and roles and pressed with the pointer
at their centre (harness.press), or, on the roads of a screen-reader user, with their accessible
actions; text goes in with key strokes where a user would type."""
import http.client
import json
import os

import pyatspi

import harness
from harness import StepFailed, find, find_all, gone, press, wait_until
from make_deck import COLOURS, write_pdf

FIRST = ("ada@example.com", "first-user-pass", "Ada First")
SECOND = ("bo@example.com", "second-user-pass", "Bo Second")
DECK = "twelve"  # the library shows a deck by its file's name

# Roads that are known to fail, each with the reason; they count as passed while they fail.
EXPECTED_FAILURES = {}
# Roads walked as a screen-reader user does, by accessible actions and keys alone; the others
# click with the pointer.
SCREEN_READER_ROADS = {"road_first_sign_in", "road_import_pdf", "road_present"}

BUTTON = "push button"
TEXT = ("label", "static", "heading")


def check(condition, message):
    if not condition:
        raise StepFailed(message)


def sign_in(c, user, before_typing=None):
    """Through the stand-in's sign-in page in its small web window, by focus and keys only;
    `before_typing` runs once the page is there."""
    press(find(c.pid, name="Continue with Google", role_name=BUTTON))
    find(c.pid, name="Sign in", role_name="document web", timeout=60)
    c.shot("sign-in-page")
    if before_typing:
        before_typing()
    for label, value in (("E-mail", user[0]), ("Password", user[1]), ("Name (new accounts)", user[2])):
        field = find(c.pid, name=label, role_name=("text", "password text", "entry", "password field"))
        harness.focus(field)  # the page's own action: move the keyboard focus there
        c.screen.type(value)
        if label != "Password":
            wait_until(f"{label} to hold what was typed", lambda: harness.text_of_value(field) == value, 10)
    harness.focus(find(c.pid, name="Continue", role_name=BUTTON))  # the page offers no press action
    c.screen.key("Return")
    gone(c.pid, "the sign-in page", name="Sign in", role_name="document web", timeout=60)
    c.user = user


def main_window_shows(c):
    for section in ("Home", "Web", "Presentations", "Speeches"):
        find(c.pid, name=section, role_name=BUTTON, timeout=60)
    find(c.pid, name=f"Account menu for {c.user[2]}", role_name=BUTTON)


def signed_in(c):
    """The main window, signed in as the first user, past onboarding: a road that may run alone
    (after a road that left the program signed out, or on a fresh stand-in) starts with it."""
    def first(*names):
        return wait_until(f"one of {names}", lambda: next(iter(
            [n for name in names for n in find_all(c.pid, name=name, role_name=BUTTON)]), None), 60)
    if harness.text_of(first("Continue with Google", "Home", "Skip", "Get Started")) == "Continue with Google":
        sign_in(c, FIRST)
    elif c.user is None:
        c.user = FIRST  # started again while signed in
    step = first("Home", "Skip", "Get Started")
    if harness.text_of(step) != "Home":
        press(step)
    main_window_shows(c)


def road_first_sign_in(c):
    """First sign-in creates an account with a password; onboarding welcomes the new user."""
    find(c.pid, name="Tamvelo", role_name="frame", timeout=60)
    c.sweep("launch")
    sign_in(c, FIRST)
    find(c.pid, name="Welcome to Tamvelo", role_name=TEXT, timeout=60)
    find(c.pid, name="Skip", role_name=BUTTON)
    c.sweep("onboarding")


def road_onboarding(c):
    """Onboarding's four steps, each with Continue, then 'Get Started' leads to the main window."""
    press(find(c.pid, name="Continue", role_name=BUTTON))
    find(c.pid, name="A Few Permissions", role_name=TEXT)
    # This computer's own answers: key events need X11 with XTest (the test display has it);
    # Bluetooth needs BlueZ and an adapter (the test machine has neither).
    find(c.pid, name="Lets Tamvelo change slides in Keynote and PowerPoint.", role_name=TEXT)
    find(c.pid, name="Needs BlueZ and a Bluetooth adapter that is switched on.", role_name=TEXT)
    press(find(c.pid, name="Check Again", role_name=BUTTON))
    c.sweep("onboarding-permissions")
    press(find(c.pid, name="Continue", role_name=BUTTON))
    find(c.pid, name="Connect Your Phone", role_name=TEXT)
    c.sweep("onboarding-connect")
    press(find(c.pid, name="Continue", role_name=BUTTON))
    find(c.pid, name="You're All Set", role_name=TEXT)
    check(not find_all(c.pid, name="Skip", role_name=BUTTON), "the last step offers Skip")
    c.sweep("onboarding-ready")
    press(find(c.pid, name="Get Started", role_name=BUTTON))
    main_window_shows(c)
    c.sweep("main-window")


def road_main_window(c):
    """The sidebar's sections switch the pane; the account menu opens and offers Sign Out."""
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    find(c.pid, name="No Presentations Yet", role_name=TEXT)
    c.sweep("presentations-empty")
    press(find(c.pid, name="Home", role_name=BUTTON))
    find(c.pid, name="Import", role_name=BUTTON)
    c.sweep("home")
    press(find(c.pid, name=f"Account menu for {c.user[2]}", role_name=BUTTON))
    sign_out = find(c.pid, name="Sign Out", role_name=("menu item", BUTTON))
    check(sign_out.queryAction().nActions > 0, "'Sign Out' has no accessible action")
    c.sweep("account-menu")
    c.screen.key("Escape")
    gone(c.pid, "the account menu", name="Sign Out", role_name=("menu item", BUTTON))


def road_restart_still_signed_in(c):
    """Quitting with Ctrl+Q and starting again lands in the main window, still signed in."""
    c.screen.activate(c.pid)
    c.screen.key("q", modifiers=("Control_L",))
    wait_until("the program to quit", lambda: c.program.process.poll() is not None, 30)
    check(c.program.process.returncode == 0, f"the program ended with {c.program.process.returncode}")
    c.start_program()
    main_window_shows(c)
    check(not find_all(c.pid, name="Continue with Google", role_name=BUTTON), "the sign-in screen shows again")
    c.shot("started-again")


def import_file(c, path, from_home=False):
    """Through the open dialog, as a user picks a file: from the home pane's drop zone, or
    from the library's add menu and its sheet (home shows the open deck once there is one)."""
    documents = os.path.join(os.path.expanduser("~"), "Documents")  # as a desktop session makes it
    os.makedirs(documents, exist_ok=True)
    if from_home:
        press(find(c.pid, name="Home", role_name=BUTTON))
        press(find(c.pid, name="Import", role_name=BUTTON))
    else:
        press(find(c.pid, name="Presentations", role_name=BUTTON))
        press(find(c.pid, name="Add Presentation", role_name=BUTTON))
        press(find(c.pid, name="Add Presentation", role_name="menu item"))
        press(find(c.pid, name="Import", role_name=BUTTON))  # the add sheet's way to a file
    find(c.pid, name="Import Presentation", role_name="dialog")
    # The dialog starts in the user's documents, not where the program runs.
    find(c.pid, "the open dialog's folder", name=documents, role_name="combo box")
    name_field = find(c.pid, name="File name:", role_name="text")
    name_field.queryEditableText().setTextContents(path)
    c.shot("open-dialog")  # the toolkit's own dialog
    press(find(c.pid, name="Open", role_name=BUTTON))
    gone(c.pid, "the open dialog", name="Import Presentation", role_name="dialog")


def uploads_settled(c, timeout=120):
    """Waits until no deck is marked as going up: a deck is listed while its slides go up and its
    row may move once they have landed, so a click aimed at a row of a list still settling could
    meet another deck."""
    def marks():
        return [n for n in find_all(c.pid, contains="Uploading, ") + find_all(c.pid, name="Waiting to upload")
                if harness.showing(n)]
    wait_until("the library's uploads to settle", lambda: not marks(), timeout)


def colour_share(image, box, colour, tolerance=40):
    """The share of a region's pixels within tolerance of a colour."""
    region = harness.region(image, box).convert("RGB")
    pixels = list(region.getdata())
    near = sum(1 for p in pixels if all(abs(p[i] - colour[i]) <= tolerance for i in range(3)))
    return near / max(1, len(pixels))


def road_import_pdf(c):
    """A 12-page PDF imports; the ready state shows a sized preview, the thumbnails and the counter."""
    c.deck = os.path.join(c.files, DECK + ".pdf")
    write_pdf(c.deck, 12)
    c.reference = os.path.join(c.scratch, "reference.pdf")
    write_pdf(c.reference, 12)
    import_file(c, c.deck, from_home=True)
    find(c.pid, name="Slide 1 of 12", role_name=TEXT, timeout=60)
    c.screen.activate(c.pid)
    frame = find(c.pid, name="Tamvelo", role_name="frame")
    shot = wait_until("the preview of slide 1", lambda: (lambda image: colour_share(
        image, harness.extents(frame), COLOURS[0]) > 0.08 and image)(c.shot("ready")), 30)
    # The preview is a 16:9 frame across the pane: slide 1's colour covers a good part of it.
    share = colour_share(shot, harness.extents(frame), COLOURS[0])
    check(share > 0.08, f"the preview covers {share:.1%} of the window")
    cells = [n for n in find_all(c.pid, role_name=BUTTON) if harness.name(n).startswith("Slide ")
             and harness.extents(n)[2] >= 40]
    check(len(cells) >= 5, f"{len(cells)} thumbnails show")
    for name in ("First slide", "Previous slide", "Next slide", "Last slide"):
        find(c.pid, name=name, role_name=BUTTON)
    press(find(c.pid, name="Next slide", role_name=BUTTON))
    find(c.pid, name="Slide 2 of 12", role_name=TEXT)
    press(find(c.pid, name="First slide", role_name=BUTTON))
    find(c.pid, name="Slide 1 of 12", role_name=TEXT)


def road_library_lists_import(c):
    """The library lists the imported deck at once, with its slide count."""
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    row = find(c.pid, "the imported deck in the library", name=DECK, role_name="list item", timeout=15)
    check(row.description.startswith("12 slides"), f"the row says {row.description!r}")
    c.sweep("library")


def open_deck(c, name=DECK, slides=12):
    """The deck in the ready state: still open at home, else opened from the library's row."""
    press(find(c.pid, name="Home", role_name=BUTTON))
    try:
        find(c.pid, what="the ready state", role_name=TEXT, timeout=3,
             predicate=lambda n: harness.text_of(n).endswith(f" of {slides}"))
        press(find(c.pid, name="First slide", role_name=BUTTON))
        return
    except StepFailed:
        pass
    open_from_library(c, name, slides)


def open_from_library(c, name, slides, timeout=60):
    """The deck opened in the viewer from the library: its row selects it, and its page beside
    the list opens it."""
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    press(find(c.pid, name=name, role_name="list item", timeout=timeout))
    find(c.pid, f"the page of {name!r}", name=name, role_name="heading", timeout=20)
    press(find(c.pid, name="Open in Tamvelo Viewer", role_name=BUTTON))
    find(c.pid, name=f"Slide 1 of {slides}", role_name=TEXT, timeout=30)


def audience_band(audience, presenter):
    """The part of the audience window that the presenter display leaves uncovered (both share
    the main screen here): the strip right of the presenter display."""
    ax, ay, aw, ah = harness.extents(audience)
    px, py, pw, ph = harness.extents(presenter)
    left = max(ax, px + pw)
    check(ax + aw - left >= 40, f"the presenter display covers the audience window ({ax},{aw} / {px},{pw})")
    return (left - ax, 0, ax + aw - left, ah), (ax, ay, aw, ah)


def audience_shows(c, audience, presenter, page, label):
    """The audience window's pixels match the reference render of the page, better than any
    other page's."""
    c.screen.activate(c.pid, harness.name(presenter))  # as a click on it: in front
    band, box = audience_band(audience, presenter)
    references = {n: harness.region(harness.render_page(c.reference, n, box[2:], c.scratch), band)
                  for n in range(1, 13)}

    def matched():
        image = c.shot(label)
        shown = harness.region(image, (box[0] + band[0], box[1] + band[1], band[2], band[3]))
        differences = {n: harness.difference(shown, reference) for n, reference in references.items()}
        best = min(differences, key=differences.get)
        c.last_differences = differences
        return best == page and differences[page] < 12

    wait_until(f"the audience window to show slide {page} (differences {getattr(c, 'last_differences', None)})",
               matched, 20, interval=0.3)


def presenter_shows(c, presenter, page):
    find_in_window = lambda **k: harness.find_in(presenter, **k)
    find_in_window(what=f"the presenter display at slide {page}", name=f"Slide {page} of 12", role_name=TEXT)
    c.screen.activate(c.pid, harness.name(presenter))
    wait_until("the presenter display in front", lambda: presenter.getState().contains(pyatspi.STATE_ACTIVE), 10)
    share = colour_share(c.screen.grab(), harness.extents(presenter), COLOURS[page - 1])
    check(share > 0.1, f"slide {page}'s colour covers {share:.1%} of the presenter display")


def road_present(c):
    """Presenting: audience and presenter windows show slide 1 as rendered, then slide 3.

    Two quick forwards show slide 3 on both; a stroke draws on the slide; End ends."""
    open_deck(c)
    presenter, audience = start_presenting(c)
    screen = c.screen.grab()
    audience_shows(c, audience, presenter, 1, "slide-1")
    presenter_shows(c, presenter, 1)
    harness.find_in(presenter, "the notes panel", name="SPEAKER NOTES", role_name=TEXT)
    harness.find_in(presenter, "the notes panel's empty text", name="No notes for this slide.", role_name=TEXT)
    next_button = harness.find_in(presenter, name="Next", role_name=BUTTON)
    press(next_button)
    press(next_button)
    audience_shows(c, audience, presenter, 3, "slide-3")
    presenter_shows(c, presenter, 3)
    press(find(c.pid, name="Draw on the slide", role_name=BUTTON))
    press(find(c.pid, name="Pen", role_name=BUTTON))
    # On two screens the main window stays in sight beside the slideshow; here they share one.
    c.screen.keep_above(c.pid, "Tamvelo", False, size=screen.size)
    c.screen.keep_above(c.pid, harness.name(presenter), False)
    c.screen.activate(c.pid, "Tamvelo")
    press(find(c.pid, name="Pen colour: red", role_name=BUTTON))
    pen = harness.extents(find(c.pid, name="Pen", role_name=BUTTON))
    close = harness.extents(find(c.pid, name="Close annotations", role_name=BUTTON))
    # A vertical stroke over the current slide in the main window's navigator, where strokes
    # live; the audience never sees them.
    x = close[0] + close[2] / 2 + 4
    c.screen.drag([(x, pen[1] - 150 + i * 10) for i in range(12)])
    red = (0xff, 0x3b, 0x30)
    stroke = (x - 6, pen[1] - 150, 12, 110)
    check(colour_share(c.shot("stroke-drawn"), stroke, red, 70) > 0.2, "no stroke on the current slide")
    press(find(c.pid, name="Undo last stroke", role_name=BUTTON))
    wait_until("the stroke to be undone", lambda: colour_share(c.shot("stroke-undone"), stroke, red, 70) < 0.02,
               10, 0.5)
    press(find(c.pid, name="Close annotations", role_name=BUTTON))
    # The last slide's thumbnail, cut off at the strip's end, comes into view under the wheel.
    strip = find(c.pid, "the thumbnail strip", name="Slide 1", role_name=BUTTON,
                 predicate=lambda n: harness.role(n.parent) == "list").parent

    def last_cell_whole():
        cell = next((n for n in harness.children(strip) if harness.name(n) == "Slide 12"), None)
        return cell if cell is not None and harness.inside(harness.extents(cell), harness.extents(strip)) else None
    harness.scroll_until(strip, "the last thumbnail to show whole", last_cell_whole)
    c.shot("last-thumbnail")
    press(last_cell_whole())
    audience_shows(c, audience, presenter, 12, "slide-12")
    c.screen.activate(c.pid, "Tamvelo")
    for _ in range(9):
        c.screen.key("Left")
    c.screen.keep_above(c.pid, "Tamvelo", True, size=screen.size)
    c.screen.keep_above(c.pid, harness.name(presenter), True)
    audience_shows(c, audience, presenter, 3, "after-drawing")
    press(harness.find_in(presenter, name="End presentation", role_name=BUTTON))
    confirm = harness.find_in(presenter, name="End Presentation?", role_name="dialog")
    c.sweep("end-confirmation")
    press(harness.find_in(confirm, name="End", role_name=BUTTON))
    gone(c.pid, "the presenter display", name=harness.name(presenter), role_name="frame")
    wait_until("the audience window to close", lambda: not any(
        harness.role(w) == "frame" and not harness.name(w) and harness.showing(w) for w in harness.windows(c.pid)), 10)
    find(c.pid, name="Slide 3 of 12", role_name=TEXT)
    c.shot("ended")


KEYS_DECK = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Keys Deck</title>
<style>.slide { display: none; font-size: 48px; } .slide.current { display: block; }</style></head>
<body><section class="slide current">First page</section><section class="slide">Second page</section>
<section class="slide">Third page</section>
<script>
// A deck that speaks no TVL: it moves on the keys a presenter's clicker sends.
var at = 0, slides = document.querySelectorAll('.slide');
document.addEventListener('keydown', function (event) {
  if (['ArrowRight', 'PageDown', ' ', 'ArrowDown'].indexOf(event.key) >= 0) at = Math.min(slides.length - 1, at + 1);
  else if (['ArrowLeft', 'PageUp', 'ArrowUp'].indexOf(event.key) >= 0) at = Math.max(0, at - 1);
  else return;
  slides.forEach(function (slide, i) { slide.classList.toggle('current', i === at); });
});
</script></body></html>
"""


def open_web_deck(c, page, title, first):
    press(find(c.pid, name="Web", role_name=BUTTON))
    address = find(c.pid, name="Enter a web address", role_name="text")
    harness.focus(address)
    c.screen.key("a", modifiers=("Control_L",))
    c.screen.type(f"{c.site}/{page}\n")
    page_node = find(c.pid, name=title, role_name="document web", timeout=30)
    harness.find_in(page_node, name=first, role_name=TEXT, timeout=30)
    return page_node


def road_web_deck_tvl(c):
    """A web deck that speaks TVL: the bar's Next moves it and the bar shows the slide number."""
    deck = open_web_deck(c, "tvl-deck.html", "TVL Test Deck", "Welcome")
    c.sweep("tvl-deck")
    press(find(c.pid, name="Next Slide", role_name=BUTTON))
    harness.find_in(deck, what="the deck's second slide", name="Agenda", role_name=TEXT, timeout=10)
    find(c.pid, what="the bar's slide number", name="Slide 2", role_name=TEXT, timeout=10)
    c.shot("tvl-next")


def road_web_deck_keys(c):
    """A web deck that speaks nothing gets keys: the bar's Next moves it."""
    deck = open_web_deck(c, "keys-deck.html", "Keys Deck", "First page")
    press(find(c.pid, name="Next Slide", role_name=BUTTON))
    harness.find_in(deck, what="the deck's second page", name="Second page", role_name=TEXT, timeout=10)
    c.shot("keys-next")


def road_pairing(c):
    """The pairing sheets open from Connect; the phone's says why Bluetooth is unavailable here."""
    press(find(c.pid, name="Home", role_name=BUTTON))
    press(find(c.pid, name="Connect", role_name=BUTTON))
    press(find(c.pid, name="Pair Your Phone", role_name="menu item"))
    sheet = find(c.pid, what="the pairing sheet", role_name="dialog")
    harness.find_in(sheet, name="Pair Device", role_name=TEXT)
    harness.find_in(sheet, what="why Bluetooth cannot be used", role_name=TEXT,
                    predicate=lambda n: "Bluetooth" in harness.text_of(n) and "support" in harness.text_of(n))
    harness.find_in(sheet, name="Needs BlueZ and a Bluetooth adapter that is switched on.", role_name=TEXT)
    check(not [n for n in harness.walk(sheet) if harness.matches(n, name="Pairing Failed", role_name=TEXT)],
          "the sheet says a pairing failed where Bluetooth cannot be used")
    c.sweep("pairing")
    press(harness.find_in(sheet, name="Close", role_name=BUTTON))
    gone(c.pid, "the pairing sheet", role_name="dialog")
    press(find(c.pid, name="Connect", role_name=BUTTON))
    press(find(c.pid, name="Smart Glasses", role_name="menu item"))
    sheet = find(c.pid, what="the remote-control sheet", role_name="dialog")
    harness.find_in(sheet, name="Control from Another Device", role_name=TEXT)
    c.sweep("remote-control")
    press(harness.find_in(sheet, name="Close", role_name=BUTTON))
    gone(c.pid, "the remote-control sheet", role_name="dialog")


def start_presenting(c):
    """From the ready state; returns the presenter display and the audience window."""
    press(find(c.pid, name="Start Slideshow", role_name=BUTTON))
    presenter = find(c.pid, name=f"{DECK} – Presenter Display", role_name="frame", timeout=30)
    size = c.screen.grab().size
    audience = wait_until("the audience window", lambda: next(
        (w for w in harness.windows(c.pid) if harness.role(w) == "frame" and not harness.name(w)
         and harness.showing(w) and harness.extents(w)[2:] == size), None), 30)
    return presenter, audience


def sign_out(c):
    c.screen.activate(c.pid, "Tamvelo")  # in front of any other program's window, as a click on it brings it
    press(find(c.pid, name=f"Account menu for {c.user[2]}", role_name=BUTTON))
    press(find(c.pid, name="Sign Out", role_name=("menu item", BUTTON)))
    find(c.pid, "the sign-out confirmation", name="Sign Out", role_name="heading")
    c.sweep("sign-out-confirmation")
    # The confirmation's own button; the menu row of that name has closed.
    press(find(c.pid, "the confirmation's 'Sign Out'", name="Sign Out", role_name=BUTTON))
    find(c.pid, name="Continue with Google", role_name=BUTTON, timeout=30)
    c.user = None


def road_second_user(c):
    """Signing out while presenting ends it; a second user signing in sees nothing of the first."""
    first = c.user
    open_deck(c)
    presenter, _ = start_presenting(c)
    # On two screens the main window stays in sight beside the slideshow; here they share one.
    screen = c.screen.grab()
    c.screen.keep_above(c.pid, "Tamvelo", False, size=screen.size)
    c.screen.keep_above(c.pid, harness.name(presenter), False)
    c.screen.activate(c.pid, "Tamvelo")
    sign_out(c)
    gone(c.pid, "the presenter display", name=harness.name(presenter), role_name="frame")
    check(not [w for w in harness.windows(c.pid) if harness.role(w) == "frame" and not harness.name(w)
               and harness.showing(w)], "the audience window stays open after signing out")
    c.shot("signed-out")
    sign_in(c, SECOND)
    # Onboarding is once per computer: the second user lands in the main window.
    main_window_shows(c)
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    find(c.pid, name="No Presentations Yet", role_name=TEXT)
    c.sweep("second-user-library")
    press(find(c.pid, name="Home", role_name=BUTTON))
    find(c.pid, name="Import", role_name=BUTTON)
    for window in harness.windows(c.pid):
        for node in harness.walk(window):
            text = harness.text_of(node)
            check(not any(mark in text for mark in (first[0], first[2], DECK)),
                  f"the second user sees {text!r} of the first")
    c.sweep("second-user-home")


def road_sign_in_wrong_password(c):
    """A wrong password is answered on the sign-in form, which keeps the typed address."""
    user = c.user
    sign_out(c)
    press(find(c.pid, name="Continue with Google", role_name=BUTTON))
    find(c.pid, name="Sign in", role_name="document web", timeout=60)
    try:
        for label, value in (("E-mail", user[0]), ("Password", "not-" + user[1])):
            field = find(c.pid, name=label, role_name=("text", "password text", "entry", "password field"))
            harness.focus(field)
            c.screen.type(value)
            if label != "Password":
                wait_until(f"{label} to hold what was typed", lambda: harness.text_of_value(field) == value, 10)
        harness.focus(find(c.pid, name="Continue", role_name=BUTTON))
        c.screen.key("Return")
        # The page that answers the form may be a new one: every page of the program is read.
        message = shows_message(c, "a message about the password", "Wrong e-mail or password", timeout=20)
        c.shot("wrong-password")
        check("{" not in harness.text_of(message), f"the form answers {harness.text_of(message)!r}")
        field = find(c.pid, name="E-mail", role_name=("text", "entry"))
        check(harness.text_of_value(field) == user[0], f"the form lost the address: {harness.text_of_value(field)!r}")
    finally:  # signed in again, whatever the page did, for the roads after this one
        c.restart_program()
        sign_in(c, user)
        main_window_shows(c)


def password_grant_from(source, c, email, password):
    """The stand-in's password grant sent from the loopback address `source`: its status."""
    body = json.dumps({"email": email, "password": password})
    connection = http.client.HTTPConnection("127.0.0.1", c.stand_in.port, timeout=30, source_address=(source, 0))
    try:
        connection.request("POST", "/auth/v1/token?grant_type=password", body,
                           {"apikey": c.stand_in.anon_key, "Content-Type": "application/json"})
        return connection.getresponse().status
    finally:
        connection.close()


def road_stranger_cannot_lock_out(c):
    """Strangers guessing the user's password from address after address, until the account
    refuses everyone who never signed in to it, do not keep the user out: after a sign-out and a
    restart of the program the user signs in at once on the sign-in page."""
    user = c.user
    sign_out(c)
    c.restart_program()

    def strangers_guess():
        # While the user's page is open: five guesses from each address, what one address may
        # make before its own back-off holds it.
        for n in range(10, 70):
            for attempt in range(5):
                status = password_grant_from(f"127.0.0.{n}", c, user[0], f"a stranger's guess {attempt}")
                if status == 429:
                    return
                check(status == 400, f"a stranger's guess was answered {status}")
        raise StepFailed("the strangers' guesses were never refused")

    sign_in(c, user, before_typing=strangers_guess)
    main_window_shows(c)
    c.sweep("signed-in-after-a-strangers-guesses")


def shows_message(c, what, *phrases, timeout=30):
    """Waits for a message that says one of the phrases; returns the node."""
    def says(node):
        return any(phrase.lower() in harness.text_of(node).lower() for phrase in phrases)

    # One plain walk of the tree per look: wrapping every node on every look would take
    # longer than the time-out on a page as large as the sign-in page.
    found = wait_until(what, lambda: next(
        (n for w in harness.windows(c.pid) for n in harness.walk(w) if harness.still_matches(n, {"predicate": says})),
        None), timeout)
    return harness.Node(found, pid=c.pid, criteria={"predicate": says}, what=what)


def dismiss_alerts(c):
    for name in ("OK", "Close", "Dismiss"):
        for button in find_all(c.pid, name=name, role_name=BUTTON):
            press(button)
            return


def still_usable(c):
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    press(find(c.pid, name="Home", role_name=BUTTON))
    check(c.program.running(), "the program ended")


def road_bad_input(c):
    """A corrupt PDF and a .txt get a clear message; nothing is lost and the program goes on."""
    broken = os.path.join(c.files, "broken.pdf")
    with open(broken, "wb") as f:
        f.write(b"%PDF-1.4\n" + os.urandom(4096))
    import_file(c, broken)
    shows_message(c, "a message about the damaged PDF", "damaged", "couldn't be loaded", "Import Failed")
    c.shot("corrupt-pdf")
    dismiss_alerts(c)
    still_usable(c)
    text = os.path.join(c.files, "notes.txt")
    with open(text, "w") as f:
        f.write("Not a presentation\n")
    import_file(c, text)
    shows_message(c, "a message about the text file", "can't be imported", "Import Failed", "couldn't be")
    c.shot("text-file")
    dismiss_alerts(c)
    still_usable(c)
    for name in ("broken", "notes"):
        check(not find_all(c.pid, name=name, role_name="list item"), f"'{name}' shows in the library")


def road_deck_file_deleted(c):
    """The deck's PDF deleted while the deck is open: it still presents, from the program's copy."""
    open_deck(c)
    os.remove(c.deck)
    presenter, audience = start_presenting(c)
    audience_shows(c, audience, presenter, 1, "presenting-deleted-file")
    press(harness.find_in(presenter, name="End presentation", role_name=BUTTON))
    press(harness.find_in(harness.find_in(presenter, name="End Presentation?", role_name="dialog"),
                          name="End", role_name=BUTTON))
    gone(c.pid, "the presenter display", name=harness.name(presenter), role_name="frame")


RECORD_MADE = "Created presentation '"  # the program's log once the stand-in has a deck's record


def road_stand_in_stopped_mid_import(c):
    """The stand-in stops during an upload: a clear message, and the deck stays open.

    Once the stand-in is back, importing again puts the deck in the library."""
    deck = os.path.join(c.files, "later.pdf")
    write_pdf(deck, 30)
    made = c.program.log().count(RECORD_MADE)
    import_file(c, deck)
    # Stopped once the deck's record is made, while its slides go up, however long the program
    # takes to get there: stopped before it, the import is an offline one and waits quietly.
    wait_until("the deck's record on the stand-in", lambda: c.program.log().count(RECORD_MADE) > made, 120, 0.02)
    c.stand_in.stop()
    c.shot("stand-in-stopped")
    shows_message(c, "a message that the upload failed", "Sync failed", timeout=60)
    c.shot("import-message")
    dismiss_alerts(c)
    find(c.pid, name="Slide 1 of 30", role_name=TEXT)
    c.stand_in.start()
    done = c.program.log().count("Successfully ingested")
    import_file(c, deck)
    find(c.pid, name="Slide 1 of 30", role_name=TEXT, timeout=30)
    # Nothing on screen tells when an upload ends: the program's log does.
    wait_until("the upload to finish", lambda: c.program.log().count("Successfully ingested") > done, 60)
    check(not find_all(c.pid, role_name=TEXT, contains="Sync failed"), "the second upload failed too")
    c.restart_program()
    press(find(c.pid, name="Presentations", role_name=BUTTON, timeout=60))
    rows = wait_until("the deck in the library", lambda: [
        n for n in find_all(c.pid, name="later", role_name="list item") if n.description.startswith("30 slides")], 30)
    check(rows, "the library has no 'later' of 30 slides")
    c.shot("import-arrived")


ROADS = [road_first_sign_in, road_onboarding, road_main_window, road_restart_still_signed_in,
         road_import_pdf, road_library_lists_import, road_present, road_web_deck_tvl, road_web_deck_keys,
         road_pairing, road_bad_input, road_deck_file_deleted, road_stand_in_stopped_mid_import,
         road_second_user, road_sign_in_wrong_password, road_stranger_cannot_lock_out]
