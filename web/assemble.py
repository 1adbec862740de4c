#!/usr/bin/env python3
"""Assembles the page: one HTML file holding its style, its script and the worker (the core
compiled to WebAssembly, inlined by Emscripten), so that nothing is fetched from anywhere.

Usage: assemble.py page.html page.css page.js worker.js out.html
"""
import sys


def inline_script(text):
    # A script element ends at the first "</script" in it: JavaScript reads "<\/" as "</".
    return text.replace("</script", "<\\/script").replace("</SCRIPT", "<\\/SCRIPT")


def main():
    page, style, script, worker, out = sys.argv[1:6]
    with open(page, encoding="utf-8") as f:
        html = f.read()
    parts = {}
    for key, path in (("STYLE", style), ("SCRIPT", script), ("WORKER", worker)):
        with open(path, encoding="utf-8") as f:
            parts[key] = f.read()
    for key in ("STYLE", "SCRIPT", "WORKER"):
        marker = "/*" + key + "*/"
        if html.count(marker) != 1:
            sys.exit("assemble.py: %s must hold %s once" % (page, marker))
        text = parts[key] if key == "STYLE" else inline_script(parts[key])
        html = html.replace(marker, text)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(html)


if __name__ == "__main__":
    main()
