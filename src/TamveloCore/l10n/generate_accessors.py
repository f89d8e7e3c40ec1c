#!/usr/bin/env python3
"""Writes the L10n string accessors (a header and a source file) from keys.tsv."""
import sys
from collections import OrderedDict

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept",
    "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
    "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast",
    "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto",
    "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
    "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
    "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
    # Qt's macros are keywords in practice.
    "signals", "slots", "emit", "foreach", "forever",
}

def cpp_name(member):
    return member + "_" if member in CPP_KEYWORDS else member

def read_manifest(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            cols += [""] * (5 - len(cols))
            namespace, member, key, args, flags = cols[:5]
            arg_types = [a for a in args.split(",") if a]
            if not namespace or not member or not key or any(a not in ("i", "s") for a in arg_types):
                sys.exit(f"{path}:{number}: malformed accessor line")
            rows.append(dict(namespace=namespace, member=member, key=key,
                             args=arg_types, flags=set(flags.split())))
    return rows

def params(row):
    return ", ".join(("qint64" if t == "i" else "const QString&") + f" a{n}"
                     for n, t in enumerate(row["args"], 1))

def body(row):
    key = f'QStringLiteral("{row["key"]}")'
    lookup = "localizedNonisolated" if "nonisolated" in row["flags"] else "localized"
    names = [f"a{n}" for n in range(1, len(row["args"]) + 1)]
    if "plural" in row["flags"]:
        return f"return {lookup}(pluralKey({key}, a1), {{FormatArgument(a1)}});"
    if "joined" in row["flags"]:
        return (f"return {lookup}({key}, {{FormatArgument(QString::number(a1) + u'/' + "
                f"QString::number(a2))}});")
    if not names:
        return f"return {lookup}({key});"
    return f"return {lookup}({key}, {{{', '.join(f'FormatArgument({n})' for n in names)}}});"

def main():
    manifest, header_path, source_path = sys.argv[1:4]
    rows = read_manifest(manifest)
    groups = OrderedDict()
    for row in rows:
        groups.setdefault(row["namespace"], []).append(row)

    h = ["// Generated from keys.tsv by generate_accessors.py; do not edit.",
         "#pragma once", "#include <QString>", "#include <QtGlobal>", "",
         "namespace tamvelo::L10n {", ""]
    for namespace, members in groups.items():
        h.append(f"namespace {namespace.replace('.', '::')} {{")
        for row in members:
            h.append(f"QString {cpp_name(row['member'])}({params(row)});")
        h.append("}")
        h.append("")
    # Short names for the main accessor namespaces.
    for alias, target in [("common", "Common"), ("settings", "Settings"), ("connection", "Connection"),
                          ("control", "Control"), ("onboarding", "Onboarding"), ("library", "Library"),
                          ("errors", "Errors"), ("accessibility", "Accessibility"),
                          ("analytics", "Analytics")]:
        h.append(f"namespace {alias} = {target};")
    h += ["", "}  // namespace tamvelo::L10n", ""]

    c = ["// Generated from keys.tsv by generate_accessors.py; do not edit.",
         '#include "TamveloCore/L10nAccessors.h"', '#include "TamveloCore/L10n.h"', "",
         "namespace tamvelo::L10n {", ""]
    for namespace, members in groups.items():
        c.append(f"namespace {namespace.replace('.', '::')} {{")
        for row in members:
            c.append(f"QString {cpp_name(row['member'])}({params(row)}) {{ {body(row)} }}")
        c.append("}")
        c.append("")
    c += ["}  // namespace tamvelo::L10n", ""]

    for path, lines in ((header_path, h), (source_path, c)):
        text = "\n".join(lines)
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

if __name__ == "__main__":
    main()
