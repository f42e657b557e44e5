#!/usr/bin/env python3
"""Turns the user's manual (doc/manual/index.md) into one HTML page.

    md2html.py index.md index.html

Only the Markdown the manual uses: headings, paragraphs, '-' and '1.' lists
(with paragraphs and code inside items), tables, indented code, and inline
`code`, **bold** and [links](#anchor). Heading anchors are made as the
common Markdown viewers make them, so the links work in both. A link to an
anchor no heading has fails the build.
"""
import html
import re
import sys

BULLET = re.compile(r"^- ")
NUMBER = re.compile(r"^\d+\. ")


def slug(text):
    text = re.sub(r"[^\w\- ]", "", text.lower())
    return text.replace(" ", "-")


class Page:
    def __init__(self):
        self.ids = set()
        self.links = []
        self.title = ""

    def heading_id(self, text):
        base = slug(text)
        name, n = base, 0
        while name in self.ids:
            n += 1
            name = f"{base}-{n}"
        self.ids.add(name)
        return name

    def inline(self, text):
        codes = []

        def keep(m):
            codes.append("<code>" + html.escape(m.group(1), quote=False) + "</code>")
            return f"\x00{len(codes) - 1}\x00"

        text = re.sub(r"`([^`]+)`", keep, text)
        text = html.escape(text, quote=False)
        text = re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", text)

        def link(m):
            href = m.group(2)
            if href.startswith("#"):
                self.links.append(href[1:])
            return f'<a href="{html.escape(href)}">{m.group(1)}</a>'

        text = re.sub(r"\[([^\]]+)\]\(([^)\s]+)\)", link, text)
        return re.sub(r"\x00(\d+)\x00", lambda m: codes[int(m.group(1))], text)


def indent_of(line):
    return len(line) - len(line.lstrip(" "))


def starts_block(line):
    s = line.lstrip(" ")
    return (not line.strip() or line.startswith("#") or line.startswith("|")
            or line.startswith("    ") or BULLET.match(line) or NUMBER.match(line)
            or s.startswith("```"))


def table_cells(line):
    line = line.strip().strip("|")
    cells = re.split(r"(?<!\\)\|", line)
    return [c.strip().replace("\\|", "|") for c in cells]


def parse(lines, page):
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        m = re.match(r"^(#{1,6}) +(.*)$", line)
        if m:
            level, text = len(m.group(1)), m.group(2).strip()
            if level == 1 and not page.title:
                page.title = text
            out.append(f'<h{level} id="{page.heading_id(text)}">{page.inline(text)}</h{level}>')
            i += 1
            continue
        if line.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(table_cells(lines[i]))
                i += 1
            head, body = rows[0], rows[2:]
            out.append("<table>")
            out.append("<tr>" + "".join(f"<th>{page.inline(c)}</th>" for c in head) + "</tr>")
            for r in body:
                out.append("<tr>" + "".join(f"<td>{page.inline(c)}</td>" for c in r) + "</tr>")
            out.append("</table>")
            continue
        if line.startswith("    "):
            code = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                code.append(lines[i][4:])
                i += 1
            while code and not code[-1].strip():
                code.pop()
            out.append("<pre><code>" + html.escape("\n".join(code), quote=False) + "</code></pre>")
            continue
        marker = BULLET if BULLET.match(line) else NUMBER if NUMBER.match(line) else None
        if marker:
            tag = "ul" if marker is BULLET else "ol"
            out.append(f"<{tag}>")
            while i < len(lines) and marker.match(lines[i]):
                first = lines[i]
                width = marker.match(first).end()
                item = [first[width:]]
                i += 1
                while i < len(lines):
                    nxt = lines[i]
                    if nxt.strip() and not marker.match(nxt) and (
                            indent_of(nxt) > 0 or not starts_block(nxt)):
                        item.append(nxt[min(width, indent_of(nxt)):])
                        i += 1
                        continue
                    if not nxt.strip():
                        j = i
                        while j < len(lines) and not lines[j].strip():
                            j += 1
                        if j < len(lines) and indent_of(lines[j]) >= 2:
                            item.extend([""] * (j - i))
                            i = j
                            continue
                        if j < len(lines) and marker.match(lines[j]):
                            i = j
                    break
                inner = parse(item, page)
                if len(inner) == 1 and inner[0].startswith("<p>"):
                    inner = [inner[0][3:-4]]
                out.append("<li>" + "\n".join(inner) + "</li>")
            out.append(f"</{tag}>")
            continue
        para = [line.strip()]
        i += 1
        while i < len(lines) and not starts_block(lines[i]):
            para.append(lines[i].strip())
            i += 1
        out.append("<p>" + page.inline(" ".join(para)) + "</p>")
    return out


STYLE = """body{font-family:sans-serif;max-width:60em;margin:1em auto;padding:0 1em;line-height:1.45}
table{border-collapse:collapse;margin:.5em 0}
th,td{border:1px solid #aaa;padding:.25em .5em;vertical-align:top;text-align:left}
pre{background:#f4f4f4;padding:.5em;overflow-x:auto}
code{font-family:monospace}"""


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: md2html.py MANUAL.md OUT.html\n")
        return 2
    with open(argv[1], encoding="utf-8") as f:
        lines = f.read().splitlines()
    page = Page()
    body = parse(lines, page)
    missing = sorted(set(a for a in page.links if a not in page.ids))
    if missing:
        sys.stderr.write(f"{argv[1]}: links to missing headings: {', '.join(missing)}\n")
        return 1
    with open(argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write('<!DOCTYPE html>\n<html lang="ru">\n<head>\n<meta charset="utf-8">\n')
        f.write(f"<title>{html.escape(page.title)}</title>\n<style>\n{STYLE}\n</style>\n")
        f.write("</head>\n<body>\n" + "\n".join(body) + "\n</body>\n</html>\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
