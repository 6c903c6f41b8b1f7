#!/usr/bin/python3
"""Prints the characters of a PDF's horizontal text lines as PyMuPDF reads them, one per
line: page number (1-based), origin x, baseline y (both at 72 dpi, origin top-left), the
character. PyMuPDF reads text in the unturned page's space; a page with a Rotate is shown
turned, so positions and directions are turned with it. Used as the oracle of the conversion tests. Usage: text_oracle.py FILE [PASSWORD]"""
import sys

import fitz

doc = fitz.open(sys.argv[1])
if doc.needs_pass:
    doc.authenticate(sys.argv[2] if len(sys.argv) > 2 else "")
for number, page in enumerate(doc, start=1):
    turn = page.rotation_matrix
    for block in page.get_text("rawdict")["blocks"]:
        for line in block.get("lines", []):
            dx, dy = fitz.Point(line["dir"]) * turn - fitz.Point(0, 0) * turn
            if abs(dx - 1) > 1e-3 or abs(dy) > 1e-3:
                continue
            for span in line["spans"]:
                for char in span["chars"]:
                    if char["c"].isspace():
                        continue
                    x, y = fitz.Point(char["origin"]) * turn
                    print(f"{number}\t{x:.2f}\t{y:.2f}\t{char['c']}")
