#!/usr/bin/python3
"""Prints what PyMuPDF reads on each page of a PDF as JSON, the oracle of the browser test:
for every page its size in points as shown (crop box, turned by the page's Rotate), its words
with their boxes in those points from the shown page's top-left corner, and its links (kind,
box, target page counted from 1, address); then the outline as [level, title, page].
Usage: word_boxes.py FILE"""
import json
import sys

import fitz

doc = fitz.open(sys.argv[1])
pages = []
for page in doc:
    # Words and links come in the unturned page's space; the site shows the page turned.
    turn = page.rotation_matrix
    words = []
    for x0, y0, x1, y1, text, *_ in page.get_text("words"):
        box = fitz.Rect(x0, y0, x1, y1) * turn
        words.append([box.x0, box.y0, box.x1, box.y1, text])
    links = []
    for link in page.get_links():
        box = link["from"] * turn
        links.append({"kind": link["kind"], "box": [box.x0, box.y0, box.x1, box.y1],
                      "page": link.get("page", -1) + 1, "uri": link.get("uri")})
    pages.append({"width": page.rect.width, "height": page.rect.height, "words": words,
                  "links": links})
print(json.dumps({"pages": pages, "toc": doc.get_toc(simple=True)}))
