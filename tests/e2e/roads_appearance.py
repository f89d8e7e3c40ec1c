"""Every main screen in light and in dark, in English, German and Arabic: the appearance is
chosen in the settings as a user does, each screen is swept and its screenshot kept under a
name that tells the screen, the language and the appearance."""
import os

import harness
from harness import StepFailed, find, find_all, press
from make_deck import write_pdf
from roads import BUTTON, TEXT, import_file, signed_in
from roads_layout import choose_language, strings

DECK = "appearance"  # its own deck, so that the roads after it find the library as they expect
ITEM = "list item"
MENU_ITEM = ("menu item", "check menu item", "radio menu item")
APPEARANCES = {"system": "settings.appearance.system", "light": "settings.appearance.light",
               "dark": "settings.appearance.dark"}
SEEN = set()  # (screen, language) and (screen, right to left) of the screens this road has swept
LANGUAGE_NAMES = {"en": "English", "de": "Deutsch", "ar": "العربية"}
# The settings' sections as their sidebar names them, with the heading of each page and the name
# its screenshot takes.
SECTIONS = [("settings.section.general.title", "settings.section.general", "general"),
            ("settings.section.profile.title", "settings.account.title", "account"),
            ("settings.section.permissions.title", "settings.section.connection", "permissions"),
            ("settings.section.about.title", "settings.section.about", "about"),
            ("settings.section.helpCenter.title", "settings.help.title", "help"),
            ("settings.section.changelog.title", "settings.changelog.title", "changelog")]


def sweep(c, screen, tag, maximised=True):
    """The sweep of a screen in one language and appearance. The colours do not change the
    layout: a screen already swept in this language in the other appearance keeps only its
    screenshot, and the maximised window is swept the first time the road shows the screen in
    each reading direction only."""
    name = f"{screen}-{tag}"
    language = tag.split("-")[0]
    if (screen, language) in SEEN:
        c.shot(name)
        return
    rtl = (screen, language == "ar")
    if rtl in SEEN or not maximised:
        c.swept_maximised.add(name)
    SEEN.update({(screen, language), rtl})
    c.sweep(name)


def press_or_act(node):
    """A press through the pointer, or, for a control scrolled out of its view, the action a
    screen reader takes."""
    try:
        press(node)
    except StepFailed:
        harness.act(node)


def open_settings(c, t, section):
    press(find(c.pid, name=t("profile.accountMenu").replace("%@", c.user[2]), role_name=BUTTON, timeout=60))
    press(find(c.pid, name=t("profile.menu.settings"), role_name=("menu item", BUTTON)))
    press(find(c.pid, name=t(section), role_name=BUTTON))


def close_settings(c, t):
    press(find(c.pid, name=t("settings.accessibility.closeSettings"), role_name=BUTTON))


def choose_appearance(c, t, appearance, language):
    """Chooses light, dark or the system's in the general settings' appearance menu."""
    open_settings(c, t, "settings.section.general.title")
    labels = {t(key) for key in APPEARANCES.values()}
    press_or_act(find(c.pid, "the appearance menu", role_name=BUTTON, visible=False,
                      predicate=lambda n: harness.name(n) in labels))
    choice = find(c.pid, name=t(APPEARANCES[appearance]), role_name=MENU_ITEM)
    # The kit's menu over the page; a window that changes its size closes it.
    sweep(c, "appearance-menu", f"{language}-{appearance}", maximised=False)
    press(choice)
    find(c.pid, "the chosen appearance", name=t(APPEARANCES[appearance]), role_name=BUTTON, visible=False)
    close_settings(c, t)


def switch_language(c, texts, language):
    """The language chosen in the settings, then the restart it asks for; the program's texts
    in that language."""
    t = lambda key: texts.get(key, key)
    chosen = strings(language)
    open_settings(c, t, "settings.section.general.title")
    press(choose_language(c, texts, LANGUAGE_NAMES[language], chosen))
    c.restart_program()
    return chosen


def ensure_deck(c):
    """Signed in, with this road's deck in the library (the road may run alone)."""
    signed_in(c)
    press(find(c.pid, name="Presentations", role_name=BUTTON))
    if not find_all(c.pid, name=DECK, role_name=ITEM):
        path = os.path.join(c.files, DECK + ".pdf")
        write_pdf(path, 3)
        import_file(c, path)
        find(c.pid, name="Slide 1 of 3", role_name=TEXT, timeout=60)


def shown_language(c):
    """The texts of the language the program shows, of those this road uses."""
    tables = [strings(language) for language in LANGUAGE_NAMES]
    homes = {table["nav.home"]: table for table in tables}
    home = harness.wait_until("the main window", lambda: next(iter(
        find_all(c.pid, role_name=BUTTON, predicate=lambda n: harness.name(n) in homes)), None), 60)
    return homes[harness.name(home)]


def library_views(c, t, tag):
    """The presentations as a list with a deck's page beside it, then as a grid."""
    press(find(c.pid, name=t("nav.presentations"), role_name=BUTTON))
    toggles = find_all(c.pid, name=t("library.listView"), role_name=BUTTON)
    if toggles:
        press(toggles[0])
    press(find(c.pid, f"the row of {DECK!r}", name=DECK, role_name=ITEM, timeout=30))
    find(c.pid, f"the page of {DECK!r}", name=DECK, role_name="heading", timeout=20, visible=False)
    sweep(c, "library-list", tag)
    press(find(c.pid, name=t("library.gridView"), role_name=BUTTON))
    find(c.pid, f"the card of {DECK!r}", name=DECK, role_name=ITEM, timeout=20)
    sweep(c, "library-grid", tag)
    press(find(c.pid, name=t("library.listView"), role_name=BUTTON))


def main_screens(c, texts, tag):
    """Home, the library as list and grid with a deck's page, the speeches, the sharing hub,
    each settings page (the general one with its update block), and the support requests."""
    t = lambda key: texts.get(key, key)
    press(find(c.pid, name=t("nav.home"), role_name=BUTTON, timeout=60))
    # Home shows the open deck ready to present, or, with none open, the import card.
    harness.wait_until("the home screen", lambda: find_all(c.pid, name=t("main.startSlideshow"), role_name=BUTTON)
                       or find_all(c.pid, name=t("import.title"), role_name=TEXT), 30)
    sweep(c, "home", tag)
    library_views(c, t, tag)
    press(find(c.pid, name=t("nav.scripts"), role_name=BUTTON))
    sweep(c, "speeches", tag)
    press(find(c.pid, name=t("nav.shared"), role_name=BUTTON))
    find(c.pid, name=t("settings.sharing.sharedWithMe"), role_name=TEXT)
    sweep(c, "sharing-hub", tag)
    open_settings(c, t, "settings.section.general.title")
    for section, heading, screen in SECTIONS:
        press(find(c.pid, name=t(section), role_name=BUTTON))
        find(c.pid, name=t(heading), role_name=TEXT)
        sweep(c, f"settings-{screen}", tag)
        if screen == "help":
            press(find(c.pid, name=t("support.title"), role_name=("page tab", BUTTON)))
            find(c.pid, name=t("support.newTicket"), role_name=BUTTON, timeout=30)
            sweep(c, "support", tag)
    close_settings(c, t)


def road_appearance_screens(c):
    """The main screens in light and dark, in English, German and Arabic, each swept and kept
    as a screenshot named by screen, language and appearance."""
    SEEN.clear()
    ensure_deck(c)
    english = texts = strings("en")
    try:
        for language, order in (("en", ("light", "dark")), ("de", ("dark", "light")), ("ar", ("light", "dark"))):
            if language != "en":
                texts = switch_language(c, texts, language)
            t = lambda key: texts.get(key, key)
            for appearance in order:
                choose_appearance(c, t, appearance, language)
                main_screens(c, texts, f"{language}-{appearance}")
    finally:
        # Back to English and the system's appearance, however far the road came.
        c.restart_program()
        texts = shown_language(c)
        if texts["nav.home"] != english["nav.home"]:
            switch_language(c, texts, "en")
        choose_appearance(c, lambda key: english.get(key, key), "system", "en")

ROADS = [road_appearance_screens]
