// The browser checks on converted documents: a real PDF from the corpus and a small one made
// here are converted with the built quorvane-cli, PyMuPDF (word_boxes.py, run here) says where
// each page's words, links and bookmarks are, and the browser must show the same: page images
// load at the page's size, every HTML text element's first word stands within a few pixels of
// a word PyMuPDF reads there, internal links and bookmarks show their target page, external
// links carry their address.

import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';

// How far (in pixels) an HTML word may stand from PyMuPDF's: its left edge, and the middle of
// its line box against the middle of PyMuPDF's word box. The browser draws the text with the
// installed face that stands in for the document's font, whose ascent and descent differ.
const kLeftTolerance = 3;
const kMiddleTolerance = 3;

// A PDF of three 400 x 300 pages in Helvetica: page 1 links to page 3 and to a web address,
// page 2 is cropped to [40 30 360 270] and links back to page 1, and the outline holds a
// chapter with a child and a second chapter.
export function makeLinkedPdf() {
  const text = (size, x, y, s) => `BT /F1 ${size} Tf ${x} ${y} Td (${s}) Tj ET`;
  const stream = (body) => `<< /Length ${body.length} >>\nstream\n${body}\nendstream`;
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R /PageMode /UseOutlines >>',
    '<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 400 300] ' +
      '/Resources << /Font << /F1 9 0 R >> >> >>',
    '<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Annots [14 0 R 15 0 R] >>',
    '<< /Type /Page /Parent 2 0 R /Contents 7 0 R /CropBox [40 30 360 270] /Annots [16 0 R] >>',
    '<< /Type /Page /Parent 2 0 R /Contents 8 0 R >>',
    stream([text(20, 50, 250, 'First page'), text(12, 50, 200, 'Go to page three'),
            text(12, 50, 150, 'Visit the example site')].join('\n')),
    stream([text(14, 60, 220, 'Second page inside a crop box'), text(12, 60, 180, 'Back to page one'),
            text(10, 240, 60, 'Lower right corner')].join('\n')),
    stream(text(20, 50, 250, 'Third page')),
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
    '<< /Type /Outlines /First 11 0 R /Last 13 0 R /Count 3 >>',
    '<< /Title (Chapter one) /Parent 10 0 R /Next 13 0 R /First 12 0 R /Last 12 0 R /Count 1 ' +
      '/Dest [3 0 R /XYZ 0 300 0] >>',
    '<< /Title (Inside the crop box) /Parent 11 0 R /Dest [4 0 R /Fit] >>',
    '<< /Title (The end) /Parent 10 0 R /Prev 11 0 R /Dest [5 0 R /Fit] >>',
    '<< /Type /Annot /Subtype /Link /Rect [48 195 150 212] /Border [0 0 0] /Dest [5 0 R /XYZ 0 300 0] >>',
    '<< /Type /Annot /Subtype /Link /Rect [48 145 180 162] /Border [0 0 0] ' +
      '/A << /S /URI /URI (https://example.org/doc?a=1&b=2) >> >>',
    '<< /Type /Annot /Subtype /Link /Rect [58 175 160 192] /Border [0 0 0] /Dest [3 0 R /Fit] >>',
  ];
  let pdf = '%PDF-1.4\n';
  const offsets = [];
  objects.forEach((body, i) => {
    offsets.push(pdf.length);
    pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = pdf.length;
  pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) pdf += `${String(offset).padStart(10, '0')} 00000 n \n`;
  pdf += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return pdf;
}

// Converts each PDF into SCRATCH/converted/NAME and reads PyMuPDF's answer for it. A failing
// converter or oracle throws: the test fails, it never skips.
export function convertDocuments(cli, corpusPdf, scratch) {
  const folder = join(scratch, 'converted');
  mkdirSync(folder, { recursive: true });
  const made = join(folder, 'linked.pdf');
  writeFileSync(made, makeLinkedPdf(), 'latin1');
  const corpus = join(folder, 'corpus.pdf');
  copyFileSync(corpusPdf, corpus);
  const oracle = join(dirname(fileURLToPath(import.meta.url)), 'word_boxes.py');
  const documents = [];
  for (const [name, pdf] of [['linked', made], ['corpus', corpus]]) {
    execFileSync(cli, [pdf], { stdio: ['ignore', 'inherit', 'inherit'] });
    const answer = JSON.parse(execFileSync('/usr/bin/python3', [oracle, pdf], { encoding: 'utf8' }));
    documents.push({ name, ...answer });
  }
  return documents;
}

// Where the page at `url` shows its image and the first word of each text element, in pixels
// from the image's top-left corner.
async function readPage(page, url) {
  await page.goto(url);
  return page.evaluate(async () => {
    const img = document.querySelector('img');
    await img.decode().catch(() => {});
    const base = img.getBoundingClientRect();
    const words = [];
    for (const span of document.querySelectorAll('div > nobr > span')) {
      const node = span.firstChild;
      const match = node && /\S+/.exec(node.textContent);
      if (!match) continue;
      const range = document.createRange();
      range.setStart(node, match.index);
      range.setEnd(node, match.index + match[0].length);
      const box = range.getBoundingClientRect();
      words.push({ word: match[0], x: box.left - base.left, middle: (box.top + box.bottom) / 2 - base.top });
    }
    return { width: img.naturalWidth, height: img.naturalHeight, words };
  });
}

export async function convertedChecks(run, browser, documents, check, until) {
  const page = await browser.newPage();
  const nfkc = (s) => s.normalize('NFKC');
  for (const doc of documents) {
    const site = `${run.base}converted/${doc.name}/`;
    const pageFile = (n) => `pg_${String(n).padStart(4, '0')}.htm`;
    await check(`${doc.name}: every page loads and its text stands where PyMuPDF reads it`, async () => {
      const problems = [];
      let placed = 0;
      let scale;  // pixels per point, from the first page: the same on every page
      for (const [index, truth] of doc.pages.entries()) {
        const shown = await readPage(page, site + pageFile(index + 1));
        scale ??= shown.width / truth.width;
        doc.scale = scale;
        if (Math.abs(shown.width - truth.width * scale) > 1 ||
            Math.abs(shown.height - truth.height * scale) > 1 || shown.width == 0) {
          problems.push(`page ${index + 1} image ${shown.width}x${shown.height}, page ${truth.width}x${truth.height}`);
        }
        for (const w of shown.words) {
          const near = truth.words.find(([x0, y0, , y1, text]) =>
            nfkc(text).includes(nfkc(w.word)) && Math.abs(x0 * scale - w.x) <= kLeftTolerance + 0.5 &&
            Math.abs(((y0 + y1) / 2) * scale - w.middle) <= kMiddleTolerance);
          if (near) placed++;
          else problems.push(`page ${index + 1}: '${w.word}' at ${w.x.toFixed(1)},${w.middle.toFixed(1)}`);
        }
      }
      assert.ok(placed > 0, 'no text element on any page');
      assert.deepEqual(problems, []);
    });

    await page.goto(site + 'index.htm');
    const fileOf = (frame) => frame.url().split(/[?#]/)[0].split('/').pop();
    const frameShowing = (pattern) => page.frames().find((f) => pattern.test(fileOf(f)));
    const left = () => frameShowing(/^pg_(index|bmark)\.htm$/);
    const contents = () => frameShowing(/^pg_\d{4}\.htm$/);
    const nav = () => frameShowing(/^pg_nav\.htm$/);
    const ready = (frame) => frame.evaluate(() => document.readyState == 'complete');
    const showing = (n) => until(`contents to show ${pageFile(n)}`, async () =>
      contents() && fileOf(contents()) == pageFile(n) && (await ready(contents())));
    // The bar and the index answer a page load with messages of their own: a page counts as
    // shown once it is still there a moment later.
    const settled = async (n) => {
      await showing(n);
      await new Promise((resolve) => setTimeout(resolve, 150));
      await showing(n);
    };
    await until('the frames to load', async () => nav() && left() && contents() && (await ready(nav())));

    await check(`${doc.name}: each link area stands on PyMuPDF's link, a click on it shows its page`, async () => {
      for (const [index, truth] of doc.pages.entries()) {
        for (const link of truth.links) {
          if (link.kind != 1 && link.kind != 2) continue;
          await nav().select('select[name="pageList"]', String(index + 1));
          await settled(index + 1);
          const scale = doc.scale ?? 1;
          const want = link.box.map((v) => Math.round(v * scale));
          // The area on PyMuPDF's rectangle, and what a click at its centre reaches: the text
          // drawn over the image must not take it.
          const found = await contents().evaluate((want) => {
            const img = document.querySelector('img[usemap]').getBoundingClientRect();
            const area = [...document.querySelectorAll('area')].find((a) =>
              a.coords.split(',').every((c, i) => Math.abs(Number(c) - want[i]) <= 2));
            if (!area) return null;
            const [x0, y0, x1, y1] = area.coords.split(',').map(Number);
            const at = [Math.round((x0 + x1) / 2), Math.round((y0 + y1) / 2)];
            const hit = document.elementFromPoint(img.left + at[0], img.top + at[1]);
            const hitHref = hit && (hit.tagName == 'A' || hit.tagName == 'AREA') ? hit.getAttribute('href') : null;
            return { href: area.getAttribute('href'), at, hit: hit ? hit.tagName : null, hitHref };
          }, want);
          assert.ok(found, `page ${index + 1}: no area at ${want}`);
          assert.equal(found.hitHref, found.href, `page ${index + 1}: a click at the centre of the link ${want} reaches ${found.hit}`);
          if (link.kind == 2) {
            assert.equal(found.href, link.uri);
            continue;
          }
          assert.equal(found.href, pageFile(link.page));
          const box = await (await contents().$('img[usemap]')).boundingBox();
          await page.mouse.click(box.x + found.at[0], box.y + found.at[1]);
          await settled(link.page);
        }
      }
    });

    await check(`${doc.name}: the bookmark tree opens and each bookmark shows its page`, async () => {
      await nav().click('img[src$="pg_bmark.gif"]');
      await until('the bookmark tree', async () => fileOf(left()) == 'pg_bmark.htm' && (await ready(left())));
      const titles = await left().$$eval('a', (as) => as.map((a) => a.textContent.trim()).filter((t) => t));
      const toc = doc.toc.map(([, title]) => title);
      assert.deepEqual(titles.filter((t) => toc.includes(t)), toc);
      // Each title once, from the last so that every click changes the page shown.
      const seen = new Set();
      for (const [, title, target] of [...doc.toc].reverse()) {
        if (seen.has(title)) continue;
        seen.add(title);
        const handle = await left().evaluateHandle((t) =>
          [...document.querySelectorAll('a')].filter((a) => a.textContent.trim() == t).pop(), title);
        await handle.click();
        await showing(target);
      }
    });
  }
  await page.close();
}
