"""The C++ header through which the formset's driver knows its stores, questions and strings."""
from .ifr import MANUFACTURING_DEFAULT, STANDARD_DEFAULT
from .stores import nvar_image

TEMPLATE = """\
// Generated from the form source.
#pragma once

#include "platform/bytes.h"
#include "platform/efi/hii.h"

namespace {namespace} {{

struct Store {{
  const CHAR16* name;
  EFI_GUID guid;
  uint32_t attributes;
  bool own;  // the formset's driver creates it, and may write it
  ByteView defaults;
}};

{body}

}}  // namespace {namespace}
"""


def byte_array(name, data):
    return f"inline constexpr uint8_t {name}[] = {{{','.join(map(str, data))}}};"


def store_lines(store):
    yield f"namespace {store.name} {{"
    yield from (f"inline constexpr size_t {field.name} = {field.offset};" for field in store.fields.values())
    yield byte_array("kDefaults", store.defaults[STANDARD_DEFAULT])
    members = f'u"{store.name}", "{store.guid}"_guid, {store.attributes}, {str(store.own).lower()}, kDefaults'
    yield f"inline constexpr Store kStore{{{members}}};"
    yield "}"


def header(formset, namespace):
    stores = formset.stores.values()
    lines = [
        *(line for store in stores for line in store_lines(store)),
        f"inline constexpr const Store* kStores[] = {{{', '.join(f'&{store.name}::kStore' for store in stores)}}};",
        byte_array("kStandardDefaults", nvar_image(stores, STANDARD_DEFAULT)),
        byte_array("kManufacturingDefaults", nvar_image(stores, MANUFACTURING_DEFAULT)),
        *(f"inline constexpr EFI_FORM_ID k{name}Form = {form.id};" for name, form in formset.forms.items()),
        *(f"inline constexpr EFI_QUESTION_ID k{name}Question = {id};" for name, id in formset.question_names.items()),
        *(f"inline constexpr EFI_STRING_ID k{name}String = {id};" for name, id in formset.texts.names.items()),
    ]
    return TEMPLATE.format(namespace=namespace, body="\n".join(lines))
