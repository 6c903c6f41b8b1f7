#!/usr/bin/python3
"""Reference answers for the --info tests, from qpdf and PyMuPDF.

Arguments: the corpus folder, then "path<TAB>password" pairs, one per argument (an empty
password means none). Prints one tab-separated line per file: path, page count (qpdf
--show-npages, -1 when qpdf fails), the first page's width and height as PyMuPDF shows the
page (its crop box within its media box, before the page's rotation; "-" when unknown),
and the permissions qpdf's --show-encryption shows for print low resolution, modify other,
modify document assembly, extract for any purpose and modify annotations ("1", "0", or "-"
for an unencrypted file).
"""
import os
import subprocess
import sys

import fitz


def run(args, timeout=60):
    # A missing program raises and ends the script: no answer rather than a wrong one.
    try:
        done = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, ""
    return done.returncode, done.stdout


def page_size(path, password):
    try:
        document = fitz.open(path)
        if document.needs_pass and not document.authenticate(password):
            return "-", "-"
        page = document[0]
        width, height = page.rect.width, page.rect.height
        if page.rotation % 180 == 90:
            width, height = height, width
        return repr(width), repr(height)
    except Exception:
        return "-", "-"


def main():
    corpus = sys.argv[1]
    for pair in sys.argv[2:]:
        name, _, password = pair.partition("\t")
        path = os.path.join(corpus, name)
        args = ["--password=" + password] if password else []
        code, out = run(["qpdf", "--show-npages"] + args + [path])
        pages = out.strip() if code in (0, 3) and out.strip().isdigit() else "-1"
        width, height = page_size(path, password)
        perms = ["-"] * 5
        code, out = run(["qpdf", "--show-encryption"] + args + [path])
        found = {}
        for line in out.splitlines():
            key, _, value = line.partition(":")
            found[key.strip()] = {"allowed": "1", "not allowed": "0"}.get(value.strip(), "-")
        if "File is not encrypted" not in out:
            perms = [found.get(key, "-") for key in (
                "print low resolution", "modify other", "modify document assembly",
                "extract for any purpose", "modify annotations")]
        print("\t".join([name, pages, width, height] + perms))


main()
