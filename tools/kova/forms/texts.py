"""A formset's strings. The source gives them in English, and translations go by that text."""
from pathlib import Path

from ..strings import ENGLISH, LANGUAGE_NAME_ID, LANGUAGES, SPECIFIER, read_entries
from .source import Statement

# The screens recognise some prompts by their ids, all of them below this. Other strings must not be taken for those.
FIRST_FREE_ID = 3000


class Texts:
    def __init__(self):
        self.english = {}
        self.names = {}  # of the strings that the driver rewrites at run time
        self._shared = {}
        self._next_id = FIRST_FREE_ID

    def id_of(self, text):
        """Equal texts share an id."""
        if text not in self._shared:
            self._shared[text] = self._add(text)
        return self._shared[text]

    def id_for(self, statement, text):
        """The same, unless the statement pins the id (string=) or lets the driver rewrite the text (live=)."""
        if name := statement.option("live", None):
            if name in self.names:
                statement.fail(f"live={name} is taken")
            self.names[name] = self._add(text)
            return self.names[name]
        if not (pinned := statement.number("string", None, range(LANGUAGE_NAME_ID + 1, FIRST_FREE_ID))):
            return self.id_of(text)
        if self.english.setdefault(pinned, text) != text:
            statement.fail(f'string {pinned} is already "{self.english[pinned]}"')
        return pinned

    def _add(self, text):
        self.english[self._next_id] = text
        self._next_id += 1
        return self._next_id - 1

    def languages(self, translations, driver_strings):
        """{language: {id: text}}. The languages take their names from the driver's own string files."""
        languages = {}
        for language in LANGUAGES:
            name = read_entries(Path(driver_strings, f"{language}.txt"))["LANGUAGE_NAME"].text
            texts = self.english if language == ENGLISH else self._translate(Path(translations, f"{language}.txt"))
            languages[language] = {LANGUAGE_NAME_ID: name, **texts}
        return languages

    def _translate(self, path):
        """The file has lines `"English" "translation"`. A live string stays English, as the driver writes only that."""
        known, translated = set(self.english.values()), {}
        for number, line in enumerate(path.read_text(encoding="utf-8").split("\n") if path.exists() else [], 1):
            statement = Statement(f"translation {line}", f"{path}:{number}")
            if not statement.arguments:
                continue
            original, translation = statement.text("the English text"), statement.text("its translation")
            statement.finish()
            if original not in known:
                statement.fail(f'the forms have no text "{original}"')
            if SPECIFIER.findall(original) != SPECIFIER.findall(translation):
                statement.fail("the format specifiers differ from the English")
            translated[original] = translation
        live = self.names.values()
        return {id: translated[text] for id, text in self.english.items() if text in translated and id not in live}
