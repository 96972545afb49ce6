"""A whole source: its stores, forms and conditions."""
import copy
import itertools
from dataclasses import dataclass

from . import ifr
from .expression import compile_expression
from .ifr import Op, op, scope
from .questions import KINDS, Question
from .source import Statement
from .stores import Store
from .texts import Texts

FIRST_FREE_QUESTION_ID = 0x1000
CONDITIONS = {"hide-if": Op.SUPPRESS_IF, "grey-if": Op.GRAY_OUT_IF}
# The screens repeat a row whose condition compares a count with this, once for each entry.
EACH_ENTRY = 0xFFFF
SEPARATOR = ":--:"


@dataclass
class Form:
    id: int
    title: str
    statement: Statement


class Formset:
    def __init__(self, root):
        self.texts = Texts()
        self.stores, self.forms, self.option_sets = {}, {}, {}
        self.question_ids, self.question_names, self.field_questions = {}, {}, {}
        self.current_form, self.in_template = None, False

        headers = root.take("formset")
        if len(headers) != 1:
            root.fail("there must be one formset statement")
        self._declare(root)
        root.finish()
        self.guid = headers[0].guid()
        self.ifr = self._formset(headers[0])

    # Everything is declared before anything is compiled, so that the source can refer ahead.

    def _declare(self, root):
        for id, statement in enumerate(root.take("store"), 1):
            store = Store(statement, id)
            self._add_unique(self.stores, store.name, store, statement)
        for statement in root.take("options"):
            self._add_unique(self.option_sets, statement.word("a name"), statement, statement)
        for statement in root.take("form"):
            id, name = statement.to_number(statement.word("an id")), statement.word("a name")
            self._add_unique(self.forms, name, Form(id, statement.text("a title"), statement), statement)
        self._number_questions(
            [child for form in self.forms.values() for child in form.statement.walk() if child.keyword in KINDS]
        )

    @staticmethod
    def _add_unique(table, name, item, statement):
        if name in table or any(getattr(other, "id", other) == getattr(item, "id", item) for other in table.values()):
            statement.fail(f"the name or id of {name} is taken")
        table[name] = item

    def _number_questions(self, questions):
        free_ids = itertools.count(FIRST_FREE_QUESTION_ID)
        for statement in questions:
            id = statement.number("id", None, range(1, FIRST_FREE_QUESTION_ID)) or next(free_ids)
            if id < FIRST_FREE_QUESTION_ID and id in self.question_ids.values():
                statement.fail(f"question id {id} is taken")
            self.question_ids[statement] = id
            if name := statement.option("name", None):
                self._add_unique(self.question_names, name, id, statement)
            if statement.arguments:
                self.field_questions.setdefault(statement.arguments[0], id)

    # What questions ask for

    def field_named(self, statement):
        name = statement.word("a Store.field")
        store, _, field = name.partition(".")
        return (store in self.stores and self.stores[store].fields.get(field)) or statement.fail(
            f"there is no field {name}"
        )

    def form_named(self, statement):
        name = statement.word("a form's name")
        return self.forms.get(name) or statement.fail(f"there is no form {name}")

    def option_set(self, statement):
        if not (name := statement.option("options", None)):
            return []
        return copy.deepcopy((self.option_sets.get(name) or statement.fail(f"there are no options {name}")).children)

    def expression(self, statement):
        return compile_expression(statement, lambda field: self._question_on(field, statement))

    def block(self, statements, kinds):
        """Compiles statements by the functions in `kinds`. Conditions may enclose them."""
        opcodes = []
        for statement in statements:
            if statement.keyword in CONDITIONS:
                content = self.expression(statement) + self._children(statement, kinds)
                opcodes.append(scope(op(CONDITIONS[statement.keyword]), content))
            elif statement.keyword in kinds:
                opcodes.append(kinds[statement.keyword](statement))
            else:
                statement.fail(f"{statement.keyword} is not one of {', '.join([*kinds, *CONDITIONS])}")
            statement.finish()
        return b"".join(opcodes)

    def _children(self, statement, kinds):
        children, statement.children = statement.children, []
        return self.block(children, kinds)

    def _question_on(self, field, statement):
        return self.field_questions.get(field) or statement.fail(
            f"no question is stored in {field}; a hidden one will do"
        )

    # The formset, from the outside in

    def _formset(self, statement):
        guid, title, help = self.guid.bytes_le, statement.text("a title"), statement.child_text("help")
        opening = op(
            Op.FORM_SET, "16sHHB16s", guid, *map(self.texts.id_of, (title, help)), 1, ifr.PLATFORM_SETUP_CLASS.bytes_le
        )
        content = [
            op(Op.GUID, "16sBH", guid, ifr.EXTEND_CLASS, statement.number("class", 0)),
            op(Op.GUID, "16sBH", guid, ifr.EXTEND_SUBCLASS, statement.number("subclass", 0)),
            op(Op.DEFAULTSTORE, "HH", self.texts.id_of(""), ifr.STANDARD_DEFAULT),
            op(Op.DEFAULTSTORE, "HH", self.texts.id_of(""), ifr.MANUFACTURING_DEFAULT),
            *(store.opcode() for store in self.stores.values()),
            *map(self._form, self.forms.values()),
        ]
        statement.finish()
        return scope(opening, b"".join(content))

    def _form(self, form):
        self.current_form = form
        content = self._rows(form.statement)
        form.statement.finish()
        return scope(op(Op.FORM, "HH", form.id, self.texts.id_of(form.title)), content)

    def _rows(self, statement):
        kinds = dict.fromkeys(KINDS, self._question)
        kinds.update(subtitle=self._subtitle, text=self._text, separator=self._separator, hidden=self._hidden)
        kinds.update(each=self._template, perform=self._template)
        return self._children(statement, kinds)

    def _question(self, statement):
        return Question(self, statement).compile()

    def _hidden(self, statement):
        return scope(op(Op.SUPPRESS_IF), op(Op.TRUE) + self._question(statement))

    def _subtitle(self, statement):
        return scope(op(Op.SUBTITLE, "HHB", self.texts.id_of(statement.text("a text")), self.texts.id_of(""), 0), b"")

    def _text(self, statement):
        prompt, value = self.texts.id_of(statement.text("a prompt")), self.texts.id_for(
            statement, statement.text("a value")
        )
        return op(Op.TEXT, "HHH", prompt, self.texts.id_of(statement.child_text("help")), value)

    def _separator(self, _):
        return op(Op.TEXT, "HHH", *map(self.texts.id_of, (SEPARATOR, "", "")))

    def _template(self, statement):
        """`each Store.count` and `perform Store.field number`: conditions that never hold, and that the screens read."""
        question = self._question_on(statement.word("a Store.field"), statement)
        value = EACH_ENTRY if statement.keyword == "each" else statement.to_number(statement.word("a number"))
        self.in_template = True
        rows = self._rows(statement)
        self.in_template = False
        return scope(op(Op.SUPPRESS_IF), op(Op.EQ_ID_VAL, "HH", question, value) + rows)
