"""The PDF corpus as the reference scripts read it: the rows of its manifest, its PDF files in
a stable order, and an encrypted document opened with the passwords the manifest knows.

The scripts import it from this folder (tests/support) with bytecode writing turned off, so
the source tree stays clean.
"""
import csv
import os


def manifest_rows(folder):
    """The rows of `folder`/MANIFEST.tsv as dictionaries keyed by column name."""
    with open(os.path.join(folder, "MANIFEST.tsv"), newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def pdf_files(corpus):
    """The path of every .pdf file below `corpus`, folders and names in sorted order."""
    for root, _, files in sorted(os.walk(corpus)):
        for name in sorted(files):
            if name.endswith(".pdf"):
                yield os.path.join(root, name)


def authenticate(document, row):
    """Opens an encrypted PyMuPDF `document` with the manifest `row`'s owner or user password,
    else with the empty one. Returns the password that opened it ("" for none)."""
    if document.needs_pass:
        for password in (row["owner_password"], row["user_password"]):
            if password not in ("", "?") and document.authenticate(password):
                return password
        document.authenticate("")
    return ""
