"""Rehearsing a deck against a target time, and finding the run in the deck's session history.
Runs after the main roads (the imported deck in the ready state) or on its own (it signs in and
imports the deck itself)."""
import os
import re
import time

import pyatspi

import harness
from harness import StepFailed, find, find_all, find_in, gone, press, wait_until
from make_deck import write_pdf
import roads
from roads import BUTTON, DECK, TEXT, check, signed_in

SHEET = "dialog"



def signed_in_with_deck(c):
    """The main window with the twelve-page deck from the library in the ready state."""
    signed_in(c)
    press(find(c.pid, name="Presentations", role_name=BUTTON, timeout=60))
    try:
        find(c.pid, name=DECK, role_name="list item", timeout=5)
    except StepFailed:
        deck = os.path.join(c.files, DECK + ".pdf")
        write_pdf(deck, 12)
        roads.import_file(c, deck)  # the library's way: home has no Import while a deck is open
        find(c.pid, name="Slide 1 of 12", role_name=TEXT, timeout=60)
        press(find(c.pid, name="Presentations", role_name=BUTTON))
    # Opened from the library once it lists the uploaded deck, the way a presenter comes back to it.
    roads.open_from_library(c, DECK, 12, timeout=60)


def clock_reads(sheet):
    """The running clock's text once it has left 0:00."""
    return find_in(sheet, "the clock past 0:00", role_name=TEXT,
                   predicate=lambda n: re.fullmatch(r"0:\d\d", harness.text_of(n)) is not None
                   and harness.text_of(n) != "0:00")


def road_rehearse_and_history(c):
    """A five-minute rehearsal over three slides in real time; the summary; the run in the history
    with its time per slide."""
    signed_in_with_deck(c)
    press(find(c.pid, name="Rehearsal", role_name=BUTTON))
    sheet = find(c.pid, "the rehearsal sheet", role_name=SHEET)
    find_in(sheet, name="Start Rehearsal", role_name=BUTTON)
    check(find_in(sheet, name="15 min", role_name=BUTTON).getState().contains(pyatspi.STATE_CHECKED),
          "15 minutes is not the target chosen at first")
    press(find_in(sheet, name="5 min", role_name=BUTTON))
    wait_until("the five-minute chip chosen", lambda: find_in(sheet, name="5 min", role_name=BUTTON)
               .getState().contains(pyatspi.STATE_CHECKED), 10)
    c.sweep("rehearsal-setup")
    press(find_in(sheet, name="Start Rehearsal", role_name=BUTTON))

    find_in(sheet, name="On track", role_name=TEXT)
    find_in(sheet, name="Slide 1 of 12", role_name=TEXT)
    for slide in (2, 3):
        time.sleep(2)  # real time on each slide, so that the history has something to show
        press(find_in(sheet, name="Next slide", role_name=BUTTON))
        find_in(sheet, name=f"Slide {slide} of 12", role_name=TEXT)
    clock_reads(sheet)
    find_in(sheet, "the time left", role_name=TEXT, predicate=lambda n: harness.text_of(n).endswith(" left"))
    c.sweep("rehearsal-running")
    time.sleep(2)
    press(find_in(sheet, name="Stop Rehearsal", role_name=BUTTON))

    find_in(sheet, name="Rehearsal Complete", role_name=TEXT)
    find_in(sheet, name="Great job! You finished within your target.", role_name=TEXT)
    total = find_in(sheet, "the total time", role_name=TEXT,
                    predicate=lambda n: re.fullmatch(r"Total time: 0:\d\d", harness.text_of(n)) is not None)
    duration = harness.text_of(total).split(": ")[1]
    seconds = int(duration[-2:])
    check(seconds >= 5, f"the rehearsal counted {seconds} s of at least 6")
    find_in(sheet, name="Target time: 5:00", role_name=TEXT)
    c.sweep("rehearsal-summary")
    press(find_in(sheet, name="Done", role_name=BUTTON))
    gone(c.pid, "the rehearsal sheet", role_name=SHEET)

    press(find(c.pid, name="Analytics", role_name=BUTTON))
    sheet = find(c.pid, "the session history", role_name=SHEET)
    find_in(sheet, name=DECK, role_name=TEXT)
    row = find_in(sheet, "the rehearsal in the list", role_name="list item", timeout=30,
                  predicate=lambda n: harness.text_of(n).startswith("Rehearsal, "))
    find_in(sheet, "the number of sessions", role_name=TEXT,
            predicate=lambda n: re.fullmatch(r"Total sessions: [1-9]\d*", harness.text_of(n)) is not None)
    find_in(sheet, name="Select a session to see its details.", role_name=TEXT)
    press(row)
    find_in(sheet, name=f"Duration: {duration}", role_name=TEXT)
    find_in(sheet, name="Slides visited: 3/12", role_name=TEXT)
    find_in(sheet, name="Device: Computer", role_name=TEXT)
    find_in(sheet, name="Time per Slide", role_name=TEXT, timeout=30)
    bars = [harness.text_of(n) for n in find_all(c.pid, role_name=TEXT)
            if re.fullmatch(r"Slide \d+: \d+:\d\d", harness.text_of(n))]
    check([b.split(":")[0] for b in bars] == ["Slide 1", "Slide 2", "Slide 3"], f"the bars read {bars}")
    check(all(not b.endswith(" 0:00") for b in bars), f"a slide shows no time: {bars}")
    c.sweep("session-history")
    press(find_in(sheet, name="Done", role_name=BUTTON))
    gone(c.pid, "the session history", role_name=SHEET)


def road_section_pacing(c):
    """The remote-control sheet's pacing sections: one added, titled, then deleted."""
    signed_in(c)
    press(find(c.pid, name="Speeches", role_name=BUTTON))  # a section whose toolbar has Connect
    press(find(c.pid, name="Connect", role_name=BUTTON))
    press(find(c.pid, name="Smart Glasses", role_name="menu item"))
    sheet = find(c.pid, what="the remote-control sheet", role_name=SHEET)
    find_in(sheet, name="Section Pacing", role_name=TEXT)
    press(find_in(sheet, name="Add Section", role_name=BUTTON))
    title = find_in(sheet, name="Section title", role_name=("text", "entry"))
    c.screen.activate(c.pid)
    harness.focus(title)
    c.screen.type("Opening")
    wait_until("the title typed", lambda: harness.text_of_value(title) == "Opening", 10)
    find_in(sheet, "the first section's slides", role_name=("text", "entry"),
            predicate=lambda n: harness.name(n) == "Slides" and harness.text_of_value(n) == "1")
    find_in(sheet, "its minutes", role_name=("text", "entry"),
            predicate=lambda n: harness.name(n) == "Minutes" and harness.text_of_value(n) == "1")
    c.sweep("section-pacing")
    press(find_in(sheet, name="Delete Section", role_name=BUTTON))
    gone(c.pid, "the section", name="Delete Section", role_name=BUTTON)
    press(find_in(sheet, name="Close", role_name=BUTTON))
    gone(c.pid, "the remote-control sheet", role_name=SHEET)


ROADS = [road_rehearse_and_history, road_section_pacing]
