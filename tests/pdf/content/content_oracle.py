#!/usr/bin/python3
"""Reference answers for the corpus content tests, from PyMuPDF and mutool trace.

Reads MANIFEST.tsv from the corpus folder given as the first argument. For each file it
prints tab-separated lines, all coordinates in the page's default user space (PDF units,
y upwards), so they compare with the engine whatever the page box or rotation:
  path OPEN pages               the file opened (else: path ERROR)
  path C page code x y          a character of page.get_texttrace(): Unicode, origin
  path I page x0 y0 x1 y1       an image XObject of page.get_image_info(): its box
  path J page x0 y0 x1 y1       an image without an object number: inline, or a shading
                                PyMuPDF rendered as a picture
  path L page x0 y0 x1 y1 tgt   a link of page.get_links(): its box and target
                                ("page:N" 1-based, "uri:..." or "other")
  path S page                   a fill_shade element of mutool trace (a shading)
  path A page                   an annotation on the page that MuPDF draws with an appearance
                                the file does not hold (see shown_without_appearance)
  path P page kind x0 y0 x1 y1  a fill_path (f), stroke_path (s) or clip_path (c) element of
                                mutool trace: the box of its points (paths inside tiling
                                pattern cells, and move-to points that start no segment,
                                are left out: see trace_paths)
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

import fitz

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from corpus_files import authenticate, manifest_rows  # noqa: E402


def user_rect(rect, to_user):
    r = fitz.Rect(rect) * to_user
    r.normalize()
    return r


def trace_paths(path, pages, out, password):
    args = ["mutool", "trace"]
    if password:
        args += ["-p", password]
    result = subprocess.run(args + [path], capture_output=True, timeout=600)
    # Glyph attributes may hold character references XML does not allow; paths need none.
    data = re.sub(rb'&#x?[0-9a-fA-F]+;', b'', result.stdout)
    data = re.sub(rb'[\x00-\x08\x0b\x0c\x0e-\x1f]', b'', data)
    root = ET.fromstring(data)
    for number, page in enumerate(root.iter("page"), 1):
        to_user = pages[number - 1] if number <= len(pages) else fitz.Identity
        for element in page_elements(page):
            if element.tag == "fill_shade":
                out.append("S\t%d" % number)
                continue
            kind = {"fill_path": "f", "stroke_path": "s", "clip_path": "c"}.get(element.tag)
            if kind is None:
                continue
            # A move-to that starts no segment (followed by another move-to, or last)
            # paints nothing: MuPDF keeps it in the path it hands to the device, the engine
            # drops it, so its point is not part of the box, and a fill or stroke made only
            # of such points is left out.
            ops = list(element)
            if kind != "c" and all(op.tag == "moveto" for op in ops):
                continue
            if not all(op.tag == "moveto" for op in ops):
                ops = [op for i, op in enumerate(ops) if op.tag != "moveto" or (
                    i + 1 < len(ops) and ops[i + 1].tag != "moveto")]
            m = fitz.Matrix(*[float(v) for v in element.get("transform").split()])
            points = []
            for op in ops:
                for suffix in ("", "1", "2", "3"):
                    if op.get("x" + suffix) is not None:
                        points.append(fitz.Point(float(op.get("x" + suffix)),
                                                 float(op.get("y" + suffix))) * m)
            if not points:
                continue
            r = fitz.Rect(points[0], points[0])
            for p in points[1:]:
                r |= p
            r = user_rect(r, to_user)
            out.append("P\t%d\t%s\t%.3f\t%.3f\t%.3f\t%.3f" % (number, kind, r.x0, r.y0, r.x1, r.y1))


def page_elements(element):
    """The trace elements of a page in order, leaving out the content of tiling pattern
    cells: mutool traces a cell once, in pattern space, inside a tile element, where the
    engine draws the cell at every step of the pattern (see CollectingDevice)."""
    for child in element:
        yield child
        if child.tag != "tile":
            yield from page_elements(child)


def shown_without_appearance(subtype, flags, normal, state_stream):
    """Whether MuPDF draws an annotation with an appearance it makes itself: one that is
    shown (not Link or Popup, neither Hidden nor NoView) and has no appearance stream in the
    file. The engine draws only the appearance streams a file holds.
      normal: the type of AP/N ("xref", "dict", "null", ...);
      state_stream: whether AS names a stream of AP/N when that is a dictionary."""
    if subtype in ("/Link", "/Popup") or flags & (2 | 32):
        return False
    if normal == "dict":
        return not state_stream
    return normal != "xref"


def made_appearance(document, xref):
    """Whether MuPDF makes an appearance for the annotation object `xref`."""
    flags = document.xref_get_key(xref, "F")
    state = document.xref_get_key(xref, "AS")
    normal = document.xref_get_key(xref, "AP/N")[0]
    state_stream = normal == "dict" and state[0] == "name" and document.xref_get_key(
        xref, "AP/N/" + state[1][1:])[0] == "xref"
    return shown_without_appearance(document.xref_get_key(xref, "Subtype")[1],
                                    int(flags[1]) if flags[0] == "int" else 0, normal,
                                    state_stream)


def inline_dicts(text):
    """The dictionaries at the top level of a PDF array written out as text."""
    depth, start, i, out = 0, 0, 0, []
    while i < len(text):
        c = text[i]
        if c == "(":  # a literal string: balanced parentheses, backslash escapes
            level = 0
            while i < len(text):
                if text[i] == "\\":
                    i += 1
                elif text[i] == "(":
                    level += 1
                elif text[i] == ")":
                    level -= 1
                    if level == 0:
                        break
                i += 1
        elif text.startswith("<<", i):
            if depth == 0:
                start = i
            depth += 1
            i += 1
        elif text.startswith(">>", i):
            depth -= 1
            i += 1
            if depth == 0:
                out.append(text[start:i + 1])
        elif c == "<":  # a hexadecimal string
            i = text.index(">", i)
        i += 1
    return out


def inline_made_appearance(text):
    """Whether MuPDF makes an appearance for an annotation written inline in Annots, from its
    text: only one without an AP entry is recognised."""
    subtype = re.search(r"/Subtype\s*(/[^\s/<>\[\]()]+)", text)
    flags = re.search(r"/F\s*(\d+)", text)
    return "/AP" not in text and shown_without_appearance(
        subtype.group(1) if subtype else "", int(flags.group(1)) if flags else 0, "null", False)


def page_made_appearances(document, page):
    """Whether MuPDF makes an appearance for an annotation of `page`."""
    annots = page.annot_xrefs()
    if any(xref > 0 and made_appearance(document, xref) for xref, _, _ in annots):
        return True
    if not any(xref <= 0 for xref, _, _ in annots):
        return False
    kind, text = document.xref_get_key(page.xref, "Annots")
    return kind == "array" and any(inline_made_appearance(d) for d in inline_dicts(text))


def main():
    folder = sys.argv[1]
    for row in manifest_rows(folder):
        path = row["path"]
        full = os.path.join(folder, path)
        lines = []
        try:
            document = fitz.open(full)
            used = authenticate(document, row)
            pages = []
            for page in document:
                n = page.number + 1
                # PDF user space to MuPDF's unrotated page space: y flipped at the top of the
                # crop box, x from its left edge. (PyMuPDF's transformation_matrix leaves out
                # the crop box offset on rotated pages, so it is worked out here.) PyMuPDF
                # gives the crop box flipped within the media box.
                mb, cb = page.mediabox, page.cropbox
                crop_x0 = cb.x0
                crop_y1 = mb.y1 - cb.y0
                to_page = fitz.Matrix(1, 0, 0, -1, -crop_x0, crop_y1)
                unrotated = ~to_page
                rotated = ~(to_page * page.rotation_matrix)
                pages.append(rotated)
                if page_made_appearances(document, page):
                    lines.append("A\t%d" % n)
                for span in page.get_texttrace():
                    for ch in span["chars"]:
                        p = fitz.Point(ch[2]) * unrotated
                        lines.append("C\t%d\t%d\t%.3f\t%.3f" % (n, ch[0], p.x, p.y))
                for info in page.get_image_info(xrefs=True):
                    r = user_rect(info["bbox"], unrotated)
                    # Without an object number the image is inline, or a shading that
                    # PyMuPDF rendered as a picture: "J", a box that may have no match.
                    tag = "I" if info.get("xref", 0) > 0 else "J"
                    lines.append("%s\t%d\t%.3f\t%.3f\t%.3f\t%.3f" % (tag, n, r.x0, r.y0, r.x1,
                                                                      r.y1))
                for link in page.get_links():
                    r = user_rect(link["from"], rotated)
                    if link["kind"] == fitz.LINK_GOTO and link.get("page", -1) >= 0:
                        target = "page:%d" % (link["page"] + 1)
                    elif link["kind"] == fitz.LINK_URI:
                        target = "uri:" + link.get("uri", "")
                    else:
                        target = "other"
                    lines.append("L\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%s" % (n, r.x0, r.y0, r.x1, r.y1,
                                                                    target))
            try:
                trace_paths(full, pages, lines, used)
            except Exception as error:  # PyMuPDF's answers still count
                lines.append("NOPATHS\t%s" % str(error).replace("\n", " "))
            text = "%s\tOPEN\t%d\n" % (path, len(pages)) + "".join(
                "%s\t%s\n" % (path, line) for line in lines)
            sys.stdout.buffer.write(text.encode("utf-8", "replace"))
        except Exception as error:  # the file is reported, not the whole run lost
            sys.stdout.buffer.write(("%s\tERROR\t%s\n" % (path, str(error).replace("\n", " ")))
                                    .encode("utf-8", "replace"))


if __name__ == "__main__":
    main()
