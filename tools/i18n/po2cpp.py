#!/usr/bin/env python3
"""The message catalogue's build step and its checks (Python 3, standard library only).

  po2cpp.py generate LANGUAGE PO OUT.cpp
      Checks the translations of PO and writes the C++ table the program looks texts up in.
      Fails (exit 1, nothing written) when a translation drops or changes a placeholder of its
      English text: the printf-style placeholders (%s, %1$s), the numbers, and the quotation
      marks a name stands between (» «).
  po2cpp.py complete POT PO
      Fails when a text of POT (what xgettext found in the sources) has no translation in PO, or
      PO translates a text the sources no longer have.
  po2cpp.py check PO
      Only the placeholder check of `generate`.
"""

import re
import sys

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "a": "\a", "b": "\b",
           "f": "\f", "v": "\v"}


class PoError(Exception):
    pass


def unquote(text, where):
    """The value of one "..." string of a .po file, C escapes resolved."""
    text = text.strip()
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise PoError(f"{where}: expected a quoted string, found {text!r}")
    body, out, i = text[1:-1], [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        i += 1
        if i == len(body):
            raise PoError(f"{where}: a string ends in a lone backslash")
        e = body[i]
        if e in ESCAPES:
            out.append(ESCAPES[e])
            i += 1
        elif e in "01234567":
            digits = re.match(r"[0-7]{1,3}", body[i:]).group(0)
            out.append(chr(int(digits, 8)))
            i += len(digits)
        else:
            raise PoError(f"{where}: unknown escape \\{e}")
    return "".join(out)


def read_po(path):
    """The entries of a .po file as dicts: msgid, msgstr, flags, line."""
    entries, entry, field = [], None, None

    def finish():
        if entry is not None and "msgid" in entry:
            entries.append(entry)

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            where = f"{path}:{number}"
            stripped = line.strip()
            if not stripped:
                finish()
                entry, field = None, None
                continue
            if stripped.startswith("#~"):
                continue  # obsolete entries are not part of the catalogue
            if stripped.startswith("#,"):
                if entry is not None and "msgid" in entry:
                    finish()
                    entry = None
                entry = entry or {"flags": set(), "line": number}
                entry["flags"].update(f.strip() for f in stripped[2:].split(","))
                continue
            if stripped.startswith("#"):
                if entry is not None and "msgid" in entry:
                    finish()
                    entry = None
                entry = entry or {"flags": set(), "line": number}
                continue
            keyword = re.match(r"(msgctxt|msgid_plural|msgid|msgstr(\[\d+\])?)\s+(.*)$", stripped)
            if keyword:
                name, value = keyword.group(1), keyword.group(3)
                if name in ("msgctxt", "msgid_plural") or name.startswith("msgstr["):
                    raise PoError(f"{where}: {name} is not used by this catalogue")
                if name == "msgid" and entry is not None and "msgid" in entry:
                    finish()
                    entry = None
                entry = entry or {"flags": set(), "line": number}
                entry[name] = unquote(value, where)
                field = name
                continue
            if stripped.startswith('"'):
                if field is None or entry is None:
                    raise PoError(f"{where}: a string continues nothing")
                entry[field] += unquote(stripped, where)
                continue
            raise PoError(f"{where}: cannot read {stripped!r}")
    finish()
    for e in entries:
        if "msgstr" not in e:
            raise PoError(f"{path}:{e['line']}: msgid without msgstr")
    return entries


PLACEHOLDER = re.compile(r"%(?:%|\d+\$s|s)")
NUMBER = re.compile(r"\d+")


def placeholders(text):
    """The placeholders of a text: positional ones by position, the plain ones in order."""
    found, plain = [], 0
    for match in PLACEHOLDER.finditer(text):
        token = match.group(0)
        if token == "%%":
            continue
        if token == "%s":
            plain += 1
            found.append(plain)
        else:
            found.append(int(token[1:-2]))
    return sorted(found)


def numbers(text):
    # Digits inside a placeholder (%1$s) are not numbers of the text.
    return sorted(NUMBER.findall(PLACEHOLDER.sub("", text)))


def problems(entry):
    english, translated = entry["msgid"], entry["msgstr"]
    if not translated or "fuzzy" in entry["flags"] or entry["msgid"] == "":
        return []
    found = []
    if placeholders(english) != placeholders(translated):
        found.append(f"placeholders {placeholders(english)} became {placeholders(translated)}")
    if numbers(english) != numbers(translated):
        found.append(f"numbers {numbers(english)} became {numbers(translated)}")
    for mark in ("\u00bb", "\u00ab"):
        if english.count(mark) != translated.count(mark):
            found.append(f"{english.count(mark)} x {mark} became {translated.count(mark)}")
    return found


def translations(path):
    """English text -> translation of the entries that count: translated and not fuzzy."""
    entries = read_po(path)
    bad = []
    for e in entries:
        for problem in problems(e):
            bad.append(f"{path}:{e['line']}: {e['msgid']!r}: {problem}")
    if bad:
        raise PoError("\n".join(bad))
    return {e["msgid"]: e["msgstr"] for e in entries
            if e["msgid"] and e["msgstr"] and "fuzzy" not in e["flags"]}


def cxx_literal(text):
    out = ['"']
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c == '"' or c == "\\":
            out.append("\\" + c)
        elif 0x20 <= byte < 0x7F and c != "?":
            out.append(c)
        else:
            out.append(f"\\{byte:03o}")  # octal: never swallows a following digit
    out.append('"')
    return "".join(out)


def generate(language, po, out):
    table = translations(po)
    rows = sorted(table.items(), key=lambda pair: pair[0].encode("utf-8"))
    lines = [
        f"// Made by tools/i18n/po2cpp.py from {po.split('/')[-1]}; edit that file, not this one.",
        '#include "i18n/Tr.h"',
        "",
        "namespace corvanta::i18n {",
        "namespace {",
        "",
        f"// Sorted by the English text's bytes, as Tr() searches it.",
        "constexpr CatalogueEntry kEntries[] = {",
    ]
    for english, translated in rows:
        lines.append(f"    {{{cxx_literal(english)},\n     {cxx_literal(translated)}}},")
    if not rows:
        lines.append('    {"", ""},  // no translation yet')
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        f"Catalogue {language}Catalogue() {{",
        f"  return {{kEntries, {len(rows)}}};",
        "}",
        "",
        "}  // namespace corvanta::i18n",
        "",
    ]
    text = "\n".join(lines)
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return  # unchanged: nothing to rebuild
    except OSError:
        pass
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


def complete(pot, po):
    wanted = {e["msgid"] for e in read_po(pot) if e["msgid"]}
    have = translations(po)
    missing = sorted(wanted - have.keys())
    stale = sorted(have.keys() - wanted)
    report = [f"{po}: no translation for {m!r}" for m in missing]
    report += [f"{po}: translates {s!r}, which the program no longer has" for s in stale]
    if report:
        raise PoError("\n".join(report))


def main(argv):
    try:
        if len(argv) == 5 and argv[1] == "generate":
            generate(argv[2], argv[3], argv[4])
        elif len(argv) == 4 and argv[1] == "complete":
            complete(argv[2], argv[3])
        elif len(argv) == 3 and argv[1] == "check":
            translations(argv[2])
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except (PoError, OSError) as error:
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
