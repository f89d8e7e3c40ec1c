"""Speeches: a speech written from the library, its talking points linked to the slides of an
imported deck in the editor, delivered with the timer while the points advance, and read from
the teleprompter."""
import os

import harness
from harness import find, find_all, gone, press, wait_until
from make_deck import write_pdf
from roads import BUTTON, TEXT, import_file, signed_in
from roads_library_split import scroll_page_down, select

SPEECH = "Launch talk"
DECK_NAME = "speechdeck"
POINTS = ("Welcome everyone", "Our results this year", "Thank you all")


def link_speech_to_deck(c):
    """Links the speech to the deck from the deck's page: its link sheet lists the standalone
    speeches, and Link Speech links the chosen one."""
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    scroll_page_down(c, select(c, DECK_NAME))
    press(find(c.pid, name="Link Existing Speech", role_name=BUTTON))
    sheet = find(c.pid, "the link sheet", role_name="dialog",
                 predicate=lambda n: any(harness.matches(x, name="Select a Speech", role_name="heading")
                                         for x in harness.walk(n, 12)))
    press(harness.find_in(sheet, "the speech's Link Speech", name="Link Speech", role_name=BUTTON, timeout=20,
                          predicate=lambda n: n.description == SPEECH))
    wait_until("the link sheet to close", lambda: not harness.showing(sheet), 20)
    find(c.pid, "the speech on the deck's page", name=SPEECH, role_name=TEXT, timeout=20)
    c.shot("linked-on-page")


def type_into(c, node, text):
    harness.focus(node)
    c.screen.type(text)
    wait_until("the field to hold what was typed", lambda: text in harness.text_of_value(node), 10)


def road_speech_write_deliver_teleprompter(c):
    """A speech of three talking points linked to a deck's slides is written, delivered with
    the timer as the points advance, and read in the teleprompter."""
    deck = os.path.join(c.files, DECK_NAME + ".pdf")
    write_pdf(deck, 4)
    done = c.program.log().count("Successfully ingested")
    import_file(c, deck)
    find(c.pid, name="Slide 1 of 4", role_name=TEXT, timeout=60)
    # Nothing on screen tells when an upload ends: the program's log does.
    wait_until("the upload to finish", lambda: c.program.log().count("Successfully ingested") > done, 60)

    # The library's New Speech opens the sheet; Create makes the speech from its three lines.
    press(find(c.pid, name="Speeches", role_name=BUTTON))
    press(find(c.pid, name="New Speech", role_name=BUTTON))
    press(find(c.pid, name="New Speech", role_name="menu item"))
    find(c.pid, name="New Speech", role_name="heading")
    create = find(c.pid, name="Create", role_name=BUTTON)
    type_into(c, find(c.pid, name="Name", role_name=("text", "entry")), SPEECH)
    content = find(c.pid, name="Content", role_name=("text", "entry"))
    harness.focus(content)
    for i, point in enumerate(POINTS):
        c.screen.type(point)
        if i < len(POINTS) - 1:
            c.screen.key("Return")
    # Line breaks part words as spaces do; the page and the editor count the same.
    find(c.pid, name="Words: 9", role_name=TEXT)
    c.sweep("new-speech")
    press(create)
    gone(c.pid, "the new-speech sheet", name="New Speech", role_name="heading")

    # The speech's page shows it; linked to the deck it offers the deck's slides.
    find(c.pid, name=SPEECH, role_name="heading")
    link_speech_to_deck(c)
    press(find(c.pid, name="Speeches", role_name=BUTTON, timeout=60))
    press(find(c.pid, name=f"{SPEECH}, linked to a presentation", role_name="list item", timeout=30))
    find(c.pid, name=f"Linked to {DECK_NAME}", role_name=TEXT)
    find(c.pid, name="Paragraphs: 3", role_name=TEXT)
    find(c.pid, name="Words: 9", role_name=TEXT)
    c.sweep("speech-page")
    # Maximised, the page grows beside the list and still leaves the pane's toolbar free.
    c.screen.maximise(c.pid, "Tamvelo", True)
    try:
        frame = find(c.pid, name="Tamvelo", role_name="frame")
        wait_until("the window maximised", lambda: harness.extents(frame)[2] >= c.screen.size()[0] - 2, 10)
        c.sweep("speech-page-maximised")
    finally:
        c.screen.maximise(c.pid, "Tamvelo", False)
        wait_until("the window back at its size", lambda: harness.extents(frame)[2] < c.screen.size()[0] - 2, 10)

    press(find(c.pid, name="Edit", role_name=BUTTON, predicate=lambda n: harness.extents(n)[2] > 100))
    find(c.pid, name="Edit Speech", role_name="heading")
    pickers = wait_until("three talking points with slide pickers",
                         lambda: (lambda found: len(found) == 3 and found)(
                             find_all(c.pid, name="Linked slide", role_name="combo box")), 30)
    # Each point takes the slide of its number (the picker's first entry is "No slide").
    for slide, picker in enumerate(pickers, start=1):
        harness.focus(picker)
        for _ in range(slide):
            c.screen.key("Down")
    find(c.pid, name="Unsaved changes", role_name=TEXT)
    find(c.pid, name="Words: 9", role_name=TEXT)
    c.sweep("editor")
    press(find(c.pid, name="Save", role_name=BUTTON))
    gone(c.pid, "the editor", name="Edit Speech", role_name="heading", timeout=30)

    # Delivery: the clock runs and the points advance, each showing its slide.
    press(find(c.pid, name="Start Speech", role_name=BUTTON))
    find(c.pid, name=POINTS[0], role_name=TEXT, timeout=30)
    find(c.pid, name="Slide 1", role_name=TEXT)
    press(find(c.pid, name="Start", role_name=BUTTON))
    wait_until("the clock to run", lambda: find_all(c.pid, name="0:02", role_name=TEXT), 15)
    press(find(c.pid, name="Next", role_name=BUTTON))
    find(c.pid, name=POINTS[1], role_name=TEXT)
    find(c.pid, name="Slide 2", role_name=TEXT)
    find(c.pid, name="2 of 3", role_name=TEXT)
    c.sweep("delivery")
    end = find(c.pid, name="End Speech", role_name=BUTTON)
    press(end)
    find(c.pid, name="End Speech?", role_name=TEXT)
    screen_button = harness.extents(end)
    press(wait_until("the confirmation's End Speech", lambda: next(
        (n for n in find_all(c.pid, name="End Speech", role_name=BUTTON) if harness.extents(n) != screen_button), None)))
    gone(c.pid, "the delivery screen", name=POINTS[1], role_name=TEXT)

    # The teleprompter scrolls the text and closes.
    press(find(c.pid, name="Open Teleprompter", role_name=BUTTON))
    find(c.pid, name=SPEECH, role_name=TEXT, predicate=lambda n: harness.extents(n)[3] > 200)
    press(find(c.pid, name="Start", role_name=BUTTON))
    find(c.pid, name="Pause", role_name=BUTTON)
    press(find(c.pid, name="Faster", role_name=BUTTON))
    find(c.pid, contains="1.25", role_name=TEXT)
    c.sweep("teleprompter")
    press(find(c.pid, name="Close", role_name=BUTTON))
    gone(c.pid, "the teleprompter", name="Faster", role_name=BUTTON)


def road_speech_delete_asks_first(c):
    """A speech's Delete in the speeches list asks first, saying it goes from every device:
    Cancel keeps the speech, the question's Delete takes it away."""
    from roads_library import menu_of
    signed_in(c)
    name = "Farewell talk"
    press(find(c.pid, name="Speeches", role_name=BUTTON))
    press(find(c.pid, name="New Speech", role_name=BUTTON))
    press(find(c.pid, name="New Speech", role_name="menu item"))
    create = find(c.pid, name="Create", role_name=BUTTON)
    type_into(c, find(c.pid, name="Name", role_name=("text", "entry")), name)
    type_into(c, find(c.pid, name="Content", role_name=("text", "entry")), "Thank you all")
    press(create)
    gone(c.pid, "the new-speech sheet", name="New Speech", role_name="heading")
    press(find(c.pid, name="Speeches", role_name=BUTTON))

    listed = f"{name}, standalone script"  # the row's name: the speech is linked to no deck

    def row():
        return find(c.pid, f"the row of {name!r}", name=listed, role_name="list item", timeout=30)

    def question():
        return find(c.pid, "the question before the delete", role_name="dialog",
                    predicate=lambda n: any(harness.name(d) == "Delete Speech?" for d in harness.walk(n)))
    menu_of(c, row(), "Delete")
    asked = question()
    harness.find_in(asked, "the question's warning", role_name=TEXT,
                    name="This speech will be deleted from all your devices. This can't be undone.")
    c.sweep("speech-delete-question")
    press(harness.find_in(asked, "the question's Cancel", name="Cancel", role_name=BUTTON))
    gone(c.pid, "the question", role_name="dialog", predicate=lambda n: harness.same(n, asked))
    row()  # Cancel kept the speech
    menu_of(c, row(), "Delete")
    press(harness.find_in(question(), "the question's Delete", name="Delete", role_name=BUTTON))
    gone(c.pid, "the deleted speech's row", name=listed, role_name="list item")


ROADS = [road_speech_write_deliver_teleprompter, road_speech_delete_asks_first]
EXPECTED_FAILURES = {}
