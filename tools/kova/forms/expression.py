"""Conditions: Store.field, numbers, == != < <= > >=, in (1, 2), not, and, or, and brackets."""
import ast

from .ifr import Op, op, scope

JOINS = {ast.And: Op.AND, ast.Or: Op.OR}
COMPARISONS = {
    ast.Eq: Op.EQUAL,
    ast.NotEq: Op.NOT_EQUAL,
    ast.Lt: Op.LESS_THAN,
    ast.LtE: Op.LESS_EQUAL,
    ast.Gt: Op.GREATER_THAN,
    ast.GtE: Op.GREATER_EQUAL,
}
SHORT = range(0x10000)  # what the compact opcodes can compare with


def compile_expression(statement, question_of):
    """The IFR of the statement's expression. `question_of` gives the question id for "Store.field"."""

    def question(node):
        return question_of(ast.unparse(node))

    def postfix(node):
        match node:
            case ast.Constant(int(value)):
                return [op(Op.UINT64, "Q", value)]
            case ast.Attribute():
                return [op(Op.QUESTION_REF1, "H", question(node))]
            case ast.UnaryOp(ast.Not(), operand):
                return postfix(operand) + [op(Op.NOT)]
            case ast.BoolOp(join, [first, *others]):
                return postfix(first) + [code for other in others for code in postfix(other) + [op(JOINS[type(join)])]]
            case ast.Compare(ast.Attribute() as field, [ast.Eq()], [ast.Constant(int(value))]) if value in SHORT:
                return [op(Op.EQ_ID_VAL, "HH", question(field), value)]
            case ast.Compare(ast.Attribute() as field, [ast.In()], [ast.Tuple(items)]):
                values = [statement.to_number(ast.unparse(item), SHORT) for item in items]
                return [op(Op.EQ_ID_VAL_LIST, f"HH{len(values)}H", question(field), len(values), *values)]
            case ast.Compare(left, [comparison], [right]) if type(comparison) in COMPARISONS:
                return postfix(left) + postfix(right) + [op(COMPARISONS[type(comparison)])]
        statement.fail(f"cannot compile {ast.unparse(node)}")

    try:
        first, *others = postfix(ast.parse(statement.rest.strip(), mode="eval").body)
    except SyntaxError:
        statement.fail(f"{statement.keyword} needs an expression")
    return scope(first, b"".join(others)) if others else first
