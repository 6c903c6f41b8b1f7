// Drives a generated site in real browsers and checks what a reader sees and does.
// Usage: node site.test.mjs SITE-WRITER IMAGES-FOLDER SCRATCH-FOLDER [--convert CLI PDF]
//                            [SCREENSHOT.png]
//
// The whole list of checks runs three times: in Chromium over http:// (a tiny localhost
// server), in Chromium from file:// (where every file is an origin of its own, so the frames
// can reach each other only through what crosses origins), and in Firefox ESR from file://
// (driven through WebDriver BiDi). Under BiDi frames carry no names, so frames are found by
// the file they show. Any dialog counts as a document value run as script: the writer site
// is full of values that would open one. With a fourth argument the Chromium file:// run
// saves a screenshot of page 2 with the bookmark tree. With --convert each run also checks
// the sites that CLI makes of PDF and of a small linked document (converted.mjs).

import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import { convertDocuments, convertedChecks } from './converted.mjs';

const args = process.argv.slice(2);
const convertAt = args.indexOf('--convert');
const [cli, corpusPdf] = convertAt < 0 ? [] : args.splice(convertAt, 3).slice(1);
const [siteWriter, imagesFolder, scratch, screenshot] = args;
execFileSync(siteWriter, [scratch, imagesFolder], { stdio: 'inherit' });
const documents = cli ? convertDocuments(cli, corpusPdf, scratch) : [];
const siteFolder = join(scratch, 'site');

const types = { '.htm': 'text/html', '.gif': 'image/gif', '.png': 'image/png' };
const server = createServer((request, response) => {
  const path = normalize(join(scratch, decodeURIComponent(new URL(request.url, 'http://x').pathname)));
  if (!path.startsWith(normalize(scratch)) || !existsSync(path)) {
    response.writeHead(404).end();
    return;
  }
  // No charset in the header: the pages must declare their own.
  response.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream' });
  response.end(readFileSync(path));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const runs = [
  { name: 'chromium http', browser: 'chrome', base: `http://127.0.0.1:${server.address().port}/` },
  // isolated: the browser gives every file an origin of its own, which the run checks.
  { name: 'chromium file', browser: 'chrome', base: pathToFileURL(scratch).href + '/', screenshot, isolated: true },
  { name: 'firefox file', browser: 'firefox', base: pathToFileURL(scratch).href + '/' },
];

let failures = 0;
for (const run of runs) {
  console.log(`-- ${run.name}`);
  try {
    await runChecks(run);
  } catch (error) {
    failures++;
    console.log(`FAIL ${run.name} could not run\n     ${String(error.stack ?? error).split('\n').join('\n     ')}`);
  }
}
server.close();
console.log(failures == 0 ? 'all browser checks passed' : `${failures} browser check(s) failed`);
process.exit(failures == 0 ? 0 : 1);

async function launch(kind) {
  const profile = mkdtempSync(join(tmpdir(), `qv-${kind}-`));
  const common = { headless: true, userDataDir: profile, defaultViewport: { width: 1000, height: 700 } };
  const browser = kind == 'firefox'
    ? await puppeteer.launch({ ...common, browser: 'firefox', executablePath: '/usr/bin/firefox-esr' })
    : await puppeteer.launch({
      ...common, browser: 'chrome', executablePath: '/usr/bin/chromium',
      args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync'],
    });
  return { browser, profile };
}

async function until(what, condition, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    let last;
    try {
      if (await condition()) return;
    } catch (error) {
      last = error;  // a frame in the middle of a navigation
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ''}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function runChecks(run) {
  const { browser, profile } = await launch(run.browser);
  let checkFailures = 0;
  async function check(name, body) {
    try {
      await body();
      console.log(`ok   ${name}`);
    } catch (error) {
      checkFailures++;
      console.log(`FAIL ${name}\n     ${error.message.split('\n').join('\n     ')}`);
    }
  }

  try {
    const page = await browser.newPage();
    const injected = [];
    page.on('dialog', async (dialog) => {
      injected.push(dialog.message());
      await dialog.dismiss().catch(() => {});
    });
    await page.goto(run.base + 'site/index.htm');

    const fileOf = (frame) => frame.url().split(/[?#]/)[0].split('/').pop();
    const frameShowing = (pattern) => page.frames().find((f) => pattern.test(fileOf(f)));
    const nav = () => frameShowing(/^pg_nav\.htm$/);
    const left = () => frameShowing(/^pg_(index|bmark)\.htm$/);
    const contents = () => frameShowing(/^pg_\d{4}\.htm$/);
    const contentsFile = () => fileOf(contents());
    const src = (name) => nav().$eval(`img[name="${name}"]`, (img) => img.getAttribute('src'));
    const ready = (frame) => frame.evaluate(() => document.readyState == 'complete');
    const waitForPage = (file) =>
      until(`contents to show ${file}`, async () => contentsFile() == file && (await ready(contents())));
    const clickText = async (frame, selector, text) => {
      const handle = await frame.evaluateHandle((s, t) =>
        [...document.querySelectorAll(s)].find((e) => e.textContent.trim() == t), selector, text);
      assert.ok(await handle.evaluate((e) => e != null), `no ${selector} reading ${text}`);
      await handle.click();
    };
    const visible = (frame, selector, text) => frame.evaluate((s, t) =>
      [...document.querySelectorAll(s)].some((e) => e.textContent.trim() == t && e.checkVisibility()), selector, text);
    const currentPage = () => nav().evaluate(() => currentPage);
    const leftMarks = () => left().$$eval('img', (imgs) => imgs.map((i) => i.src.split('/').pop()));

    await until('the frames to load', async () => nav() && left() && contents() &&
      (await ready(nav())) && (await ready(left())));
    await waitForPage('pg_0001.htm');

    await check('index.htm shows the bar, the page index and the first page', async () => {
      assert.equal(await nav().$eval('img[name="FirstPageButton"]', (i) => i.checkVisibility()), true);
      assert.equal(await visible(left(), 'a', 'Page 3'), true);
      assert.equal(await visible(contents(), 'span', 'Heading 1'), true);
      const image = await contents().$eval('img', (img) => [img.complete, img.naturalWidth]);
      assert.deepEqual(image, [true, 400]);
      const options = await nav().$$eval('select[name="pageList"] option', (o) => o.map((e) => e.textContent));
      assert.deepEqual(options, ['page 1 of 3', 'page 2 of 3', 'page 3 of 3']);
      await until('the index to mark page 1', async () =>
        (await leftMarks()).join() == 'pg_page2.gif,pg_page.gif,pg_page.gif');
    });

    if (run.isolated) {
      await check('no frame can read another frame here', async () => {
        const reach = await nav().evaluate(() => {
          try { return typeof parent.document.title; } catch (e) { return 'refused'; }
        });
        assert.equal(reach, 'refused');
      });
    }

    await check('the images of the bar and the index are all there', async () => {
      for (const frame of [nav(), left()]) {
        const broken = await frame.$$eval('img', (imgs) => imgs.filter((i) => !i.complete || i.naturalWidth == 0).map((i) => i.src));
        assert.deepEqual(broken, []);
      }
    });

    await check('first page shows the second looks of first and previous', async () => {
      assert.equal(await src('FirstPageButton'), 'images/pg_first2.gif');
      assert.equal(await src('BackPageButton'), 'images/pg_back2.gif');
      assert.equal(await src('NextPageButton'), 'images/pg_next.gif');
    });

    await check('next, previous, last and first move between pages', async () => {
      await nav().click('img[name="NextPageButton"]');
      await waitForPage('pg_0002.htm');
      assert.equal(await src('FirstPageButton'), 'images/pg_first.gif');
      await nav().click('img[name="EndPageButton"]');
      await waitForPage('pg_0003.htm');
      assert.equal(await src('NextPageButton'), 'images/pg_next2.gif');
      assert.equal(await src('EndPageButton'), 'images/pg_end2.gif');
      await nav().click('img[name="BackPageButton"]');
      await waitForPage('pg_0002.htm');
      await nav().click('img[name="FirstPageButton"]');
      await waitForPage('pg_0001.htm');
    });

    await check('next on the last page changes nothing', async () => {
      await nav().click('img[name="EndPageButton"]');
      await waitForPage('pg_0003.htm');
      await nav().click('img[name="NextPageButton"]');
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(contentsFile(), 'pg_0003.htm');
      assert.equal(await currentPage(), 3);
    });

    await check('the page list loads the chosen page and marks it in the index', async () => {
      await nav().select('select[name="pageList"]', '2');
      await waitForPage('pg_0002.htm');
      await until('the index to mark page 2', async () =>
        (await leftMarks()).join() == 'pg_page.gif,pg_page2.gif,pg_page.gif');
    });

    const zoomOf = () => contents().evaluate(() => document.body.style.zoom);
    const zoomIs = (value) => until(`zoom ${value}`, async () => (await zoomOf()) == value);
    await check('the zoom list and buttons zoom, and the zoom carries to the next page', async () => {
      await nav().select('select[name="zoomSelected"]', '150');
      await zoomIs('1.5');
      await nav().click('img[src$="pg_zoomin.gif"]');
      await zoomIs('1.6');
      await nav().click('img[src$="pg_zoomout.gif"]');
      await nav().click('img[src$="pg_zoomout.gif"]');
      await zoomIs('1.4');
      assert.equal(await nav().$eval('select[name="zoomSelected"]', (s) => s.value), '140');
      await nav().click('img[name="NextPageButton"]');
      await waitForPage('pg_0003.htm');
      await zoomIs('1.4');
    });

    await check('zooming beyond 200 changes nothing', async () => {
      await nav().select('select[name="zoomSelected"]', '200');
      await nav().click('img[src$="pg_zoomin.gif"]');
      assert.equal(await nav().evaluate(() => currentZoom), 200);
      await zoomIs('2');
      await nav().select('select[name="zoomSelected"]', '100');
      await zoomIs('1');
    });

    await check('clicking a page in the page index loads it', async () => {
      await clickText(left(), 'a', 'Page 1');
      await waitForPage('pg_0001.htm');
      assert.equal(await currentPage(), 1);
    });

    await check('the GoTo link area loads its page and the bar follows', async () => {
      assert.equal(await contents().$eval('area', (a) => a.getAttribute('href')), 'pg_0003.htm');
      const box = await (await contents().$('img[usemap]')).boundingBox();
      await page.mouse.click(box.x + 110, box.y + 115);  // inside the area, beside the text
      await waitForPage('pg_0003.htm');
      await until('the bar to show page 3', async () => (await currentPage()) == 3);
      assert.equal(await nav().$eval('select[name="pageList"]', (s) => s.value), '3');
    });

    await check('history back and forward step through the pages shown', async () => {
      await nav().click('img[src$="pg_hisback.gif"]');
      await waitForPage('pg_0001.htm');
      await until('the bar to show page 1', async () => (await currentPage()) == 1);
      await nav().click('img[src$="pg_hisnext.gif"]');
      await waitForPage('pg_0003.htm');
      await until('the bar to show page 3', async () => (await currentPage()) == 3);
    });

    await check('the URI area carries its address and no script address is written', async () => {
      const hrefs = await contents().$$eval('area', (areas) => areas.map((a) => a.getAttribute('href')));
      assert.deepEqual(hrefs, ['pg_0003.htm', 'https://example.com/a?b=1&c=2']);
      // Where the refused script links would be, a click does nothing.
      const box = await (await contents().$('img[usemap]')).boundingBox();
      for (const x of [230, 290, 350]) await page.mouse.click(box.x + x, box.y + 20);
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(contentsFile(), 'pg_0003.htm');
      assert.deepEqual(injected, []);
    });

    await check('page text shows non-ASCII letters and markup as text', async () => {
      assert.equal(await visible(contents(), 'span', 'Grüße Καλημέρα Привет'), true);
      assert.equal(await visible(contents(), 'span', "<img src=x onerror=alert('text')>"), true);
      assert.equal(await contents().evaluate(() => document.characterSet), 'UTF-8');
      // The hostile face name stays one quoted family: the rules after it still apply.
      assert.equal(await contents().$eval('span.ft0', (s) => getComputedStyle(s).fontSize), '24px');
      assert.equal(await contents().evaluate(() => document.querySelectorAll('script:not([language])').length), 0);
    });

    await check('the hide/show left pane button works', async () => {
      const cols = () => page.evaluate(() => document.getElementsByName('leftpane')[0].cols);
      await nav().click('img[name="LeftPaneButton"]');
      await until('the pane to close', async () => (await cols()) == '0,*');
      assert.equal(await src('LeftPaneButton'), 'images/pg_lpane2.gif');
      await nav().click('img[name="LeftPaneButton"]');
      await until('the pane to open', async () => (await cols()) == '150,*');
      assert.equal(await src('LeftPaneButton'), 'images/pg_lpane1.gif');
    });

    await check('the bookmark tree shows every title as text, folds and jumps to pages', async () => {
      await nav().click('img[src$="pg_bmark.gif"]');
      await until('the bookmark tree', async () => fileOf(left()) == 'pg_bmark.htm' && (await ready(left())));
      for (const title of ['Inside', 'Two lines', "<img src=x onerror=alert('bookmark')>", 'a <>,2 "quoted" \\']) {
        assert.equal(await visible(left(), 'a', title), true, title);
      }
      await left().click('img[src$="pg_bmnode.gif"]');
      assert.equal(await visible(left(), 'a', 'Inside'), false);
      await left().click('img[src$="pg_bpnode.gif"]');
      await clickText(left(), 'a', 'Inside');
      await waitForPage('pg_0002.htm');
      await clickText(left(), 'a', 'Two lines');
      await waitForPage('pg_0003.htm');
      await clickText(left(), 'a', 'a <>,2 "quoted" \\');
      await waitForPage('pg_0002.htm');
      const broken = await left().$$eval('img', (imgs) => imgs.filter((i) => i.naturalWidth == 0).map((i) => i.src));
      assert.deepEqual(broken, []);
    });

    if (run.screenshot) {
      // Page 2 with the bookmark tree, then with the page index, side by side in one picture.
      const clip = { x: 0, y: 0, width: 560, height: 340 };
      await nav().select('select[name="pageList"]', '2');
      await waitForPage('pg_0002.htm');
      const bookmarks = await page.screenshot({ clip, encoding: 'base64' });
      await nav().click('img[src$="pg_index.gif"]');
      await until('the page index', async () => fileOf(left()) == 'pg_index.htm' && (await ready(left())));
      await until('the index to mark page 2', async () =>
        (await leftMarks()).join() == 'pg_page.gif,pg_page2.gif,pg_page.gif');
      const index = await page.screenshot({ clip, encoding: 'base64' });
      const pair = await browser.newPage();
      await pair.setViewport({ width: 2 * clip.width + 30, height: clip.height + 20 });
      await pair.setContent(`<body style="margin:0;padding:10px;display:flex;gap:10px;background:#888">${
        [index, bookmarks].map((png) => `<img src="data:image/png;base64,${png}">`).join('')}</body>`);
      await pair.screenshot({ path: run.screenshot });
      await pair.close();
      await nav().click('img[src$="pg_bmark.gif"]');
      await until('the bookmark tree', async () => fileOf(left()) == 'pg_bmark.htm' && (await ready(left())));
    }

    await check('the page index comes back marking the current page', async () => {
      await nav().click('img[src$="pg_index.gif"]');
      await until('the page index', async () => fileOf(left()) == 'pg_index.htm' && (await ready(left())));
      const expected = (await currentPage()) == 2 ? 'pg_page.gif,pg_page2.gif,pg_page.gif' : 'pg_page.gif,pg_page.gif,pg_page2.gif';
      await until('the index to mark the page', async () => (await leftMarks()).join() == expected);
    });

    await check('print asks the contents frame to print', async () => {
      await contents().evaluate(() => { window.print = () => { window.printed = (window.printed ?? 0) + 1; }; });
      await nav().click('img[src$="pg_print.gif"]');
      await until('the print call', async () => (await contents().evaluate(() => window.printed)) == 1);
    });

    await check('full screen shows the whole site and leaves it again', async () => {
      const full = () => page.evaluate(() => document.fullscreenElement == document.documentElement);
      await nav().click('img[src$="pg_fullscr.gif"]');
      await until('full screen', full);
      await nav().click('img[src$="pg_fullscr.gif"]');
      await until('the normal view', async () => !(await full()));
    });

    await check('the title is set and no frame ran script from document text', async () => {
      assert.equal(await page.title(), 'sample');
      assert.equal(await nav().evaluate(() => document.characterSet), 'UTF-8');
      assert.deepEqual(injected, []);
    });

    await check('a site that starts on the bookmark tree jumps from it and marks the index later', async () => {
      await page.goto(run.base + 'bookmarks/index.htm');
      await until('the bookmark site', async () => nav() && fileOf(left()) == 'pg_bmark.htm' &&
        (await ready(left())) && (await ready(nav())) && contents() && (await ready(contents())));
      assert.equal(await nav().evaluate(() => IsPageIndexLoaded), 0);
      await clickText(left(), 'a', 'Inside');
      await waitForPage('pg_0002.htm');
      await until('the bar to show page 2', async () => (await currentPage()) == 2);
      await nav().click('img[src$="pg_index.gif"]');
      await until('the page index', async () => fileOf(left()) == 'pg_index.htm' && (await ready(left())));
      await until('the index to mark page 2', async () =>
        (await leftMarks()).join() == 'pg_page.gif,pg_page2.gif,pg_page.gif');
    });

    await check('single-document mode shows every page one below the other', async () => {
      await page.goto(run.base + 'single/index.htm');
      const tops = await page.$$eval('span', (spans) => spans.filter((s) => /^Heading/.test(s.textContent))
        .map((s) => [s.textContent, Math.round(s.getBoundingClientRect().top + window.scrollY)]));
      assert.deepEqual(tops.map((t) => t[0]), ['Heading 1', 'Heading 2', 'Heading 3']);
      assert.ok(tops[1][1] - tops[0][1] == 310 && tops[2][1] - tops[1][1] == 310, JSON.stringify(tops));
      const images = await page.$$eval('img', (imgs) => imgs.map((i) => i.complete && i.naturalWidth));
      assert.deepEqual(images, [400, 400, 400]);
      assert.deepEqual(injected, []);
    });

    await convertedChecks(run, browser, documents, check, until);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
  if (checkFailures > 0) {
    failures += checkFailures;
  }
}
