#!/usr/bin/python3
"""The page boxes MuPDF (PyMuPDF) shows, for the page-box tests.

Arguments: PDF files. Prints one tab-separated line per file: the path, the width and the
height of page 1's rectangle as MuPDF shows it (the crop box within the media box) before
the page's rotation is applied, and the page's rotation in degrees.
"""
import sys

import fitz


def main():
    for path in sys.argv[1:]:
        document = fitz.open(path)
        page = document[0]
        rect = page.rect  # rotated
        width, height = rect.width, rect.height
        if page.rotation % 180 == 90:
            width, height = height, width
        print("\t".join([path, repr(width), repr(height), str(page.rotation)]))


main()
