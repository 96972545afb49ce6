"""The statements that become questions."""
from . import ifr
from .ifr import Op, op, scope

NUMBERS = ("u8", "u16", "u32", "u64", "i8", "i16", "i32", "i64")
FLAGS = {"read-only": ifr.READ_ONLY, "interactive": ifr.CALLBACK, "reset": ifr.RESET_REQUIRED}
CHECKS = {"inconsistent-if": Op.INCONSISTENT_IF, "refuse-save-if": Op.NO_SUBMIT_IF}


class Question:
    """Compiles one question statement. Each kind is a method, named in KINDS."""

    def __init__(self, formset, statement):
        self.formset, self.statement, self.texts = formset, statement, formset.texts
        self.field = None

    def compile(self):
        opcode, content = KINDS[self.statement.keyword](self)
        if refresh := self.statement.number("refresh", 0, range(256)):
            content += op(Op.REFRESH, "B", refresh)
        for check in self.statement.take(*CHECKS):
            opening = op(CHECKS[check.keyword], "H", self.texts.id_of(check.child_text("message")))
            content += scope(opening, self.formset.expression(check))
            check.finish()
        return scope(opcode, content) if content else opcode

    def one_of(self):
        self._take_field(NUMBERS)
        values, options = self._options(self.field.layout[1:], self._size_code())
        opcode = self._number_opcode(Op.ONE_OF, ifr.DISPLAY_UNSIGNED, min(values), max(values), 0)
        return opcode, options + self._defaults(values, self._size_code())

    def numeric(self):
        self._take_field(NUMBERS)
        low, high = (self.statement.number(key, allowed=self.field.values()) for key in ("min", "max"))
        step = self.statement.number("step", 1, self.field.values())
        display = ifr.DISPLAY_SIGNED if self.field.signed else ifr.DISPLAY_UNSIGNED
        opcode = self._number_opcode(
            Op.NUMERIC, ifr.DISPLAY_HEX if self.statement.flag("hex") else display, low, high, step
        )
        return opcode, self._defaults(range(low, high + 1, step), self._size_code())

    def checkbox(self):
        self._take_field(["u8"])
        return self._opcode(Op.CHECKBOX, "B", 0), self._defaults((0, 1), ifr.TYPE_BOOLEAN)

    def string(self):
        self._take_field(["text"])
        self._store_default()
        return self._opcode(Op.STRING, "BBB", self._least_length(), self.field.count, 0), b""

    def password(self):
        self._take_field(["text"])  # without a default, so that loading the defaults leaves it alone
        return self._opcode(Op.PASSWORD, "HH", self._least_length(), self.field.count), b""

    def ordered_list(self):
        self._take_field(["u8"], array=True)
        self._store_default()
        _, options = self._options("B", 0)
        return self._opcode(Op.ORDERED_LIST, "BB", self.field.count, ifr.UNIQUE_SET), options

    def date_or_time(self):
        code = Op.DATE if self.statement.keyword == "date" else Op.TIME
        if self.statement.flag("clock"):
            return self._opcode(code, "B", ifr.STORAGE_CLOCK), b""
        self._take_field([self.statement.keyword])
        self._store_default()
        return self._opcode(code, "B", ifr.STORAGE_NORMAL), b""

    def action(self):
        return self._opcode(Op.ACTION, "H", 0), b""

    def link(self):
        form = self.formset.form_named(self.statement)
        return self._opcode(Op.REF, "H", form.id, prompt=self.statement.text("a prompt", form.title)), b""

    def command(self):
        """A link to its own form. What it does follows from the `each` or `perform` around it."""
        return self._opcode(Op.REF, "H", self.formset.current_form.id), b""

    def hidden(self):
        """Lets conditions test a field that has no question of its own."""
        self._take_field(NUMBERS)
        values = self.field.values()
        return self._number_opcode(Op.NUMERIC, ifr.DISPLAY_UNSIGNED, values[0], values[-1], 0, prompt="", help=""), b""

    def _take_field(self, types, array=False):
        self.field = self.formset.field_named(self.statement)
        if self.field.type not in types or (self.field.count > 1) != (array or self.field.type == "text"):
            self.statement.fail(f"{self.field.name} has the wrong type for {self.statement.keyword}")

    def _least_length(self):
        return self.statement.number("min", 0, range(self.field.count + 1))

    def _size_code(self):
        return self.field.size.bit_length() - 1

    def _opcode(self, code, layout, *values, prompt=None, help=None):
        statement, field = self.statement, self.field
        prompt = self.texts.id_for(statement, statement.text("a prompt") if prompt is None else prompt)
        help = self.texts.id_of(statement.child_text("help") if help is None else help)
        storage = (field.store.id, field.offset) if field else (0, ifr.NO_OFFSET)
        self.flags = sum(bit for name, bit in FLAGS.items() if statement.flag(name))
        return op(
            code, "HHHHHB" + layout, prompt, help, self.formset.question_ids[statement], *storage, self.flags, *values
        )

    def _number_opcode(self, code, display, *limits, **texts):
        return self._opcode(code, "B" + 3 * self.field.layout[1:], display | self._size_code(), *limits, **texts)

    def _options(self, layout, type):
        """The values, and the opcodes. They come from a named set, or from `option` lines."""
        values = []

        def option(statement):
            values.append(statement.to_number(statement.word("a value"), self.field.values()))
            if values.count(values[-1]) > 1:
                statement.fail(f"there is already an option {values[-1]}")
            return op(
                Op.ONE_OF_OPTION,
                "HBB" + layout,
                self.texts.id_for(statement, statement.text("a text")),
                0,
                type,
                values[-1],
            )

        lines = self.formset.option_set(self.statement) + self.statement.take("option", "hide-if")
        opcodes = self.formset.block(lines, {"option": option})
        return values or self.statement.fail(f"{self.statement.keyword} needs options"), opcodes

    def _defaults(self, allowed, type):
        """`default=`, and `safe=` where the manufacturing default differs."""
        if self.flags & ifr.READ_ONLY or self.formset.in_template:
            return b""
        standard = self.statement.option("default")
        opcodes = b""
        for id, value in (ifr.STANDARD_DEFAULT, standard), (
            ifr.MANUFACTURING_DEFAULT,
            self.statement.option("safe", standard),
        ):
            if self.statement.to_number(value, self.field.values()) not in allowed:
                self.statement.fail(f"{value} is not a value that the question offers")
            self.field.set_default(id, data := self.field.encode(value, self.statement))
            opcodes += op(Op.DEFAULT, "HB", id, type, tail=data)
        return opcodes

    def _store_default(self):
        """For values that a DEFAULT opcode would not carry into the store: only the default stores have them."""
        data = self.field.encode(self.statement.option("default"), self.statement)
        for id in self.field.store.defaults:
            self.field.set_default(id, data)


KINDS = {
    "oneof": Question.one_of,
    "numeric": Question.numeric,
    "checkbox": Question.checkbox,
    "string": Question.string,
    "password": Question.password,
    "order": Question.ordered_list,
    "date": Question.date_or_time,
    "time": Question.date_or_time,
    "action": Question.action,
    "link": Question.link,
    "command": Question.command,
    "hidden": Question.hidden,
}
