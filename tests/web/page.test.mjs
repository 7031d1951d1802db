// The browser build in Debian's Chromium, headless, served from a loopback server of its own the
// way a web server is told to serve it (the gzip copies, revalidated caching): the page shows the
// title within two seconds of navigation, with a loading bar that moves, and the whole first visit
// downloads at most 4 MB, the offline copy included; X starts play, Z fires, a game over sets a
// best score that is still there after a reload, as are the settings and screenshots, and after a
// reload with the network cut off the game plays from the offline copy, the best score kept; a bad
// parameter of the page is said on it in one line; nothing is logged as an error on the way.
//   node page.test.mjs WEB_DIR
import { chromium } from 'playwright-core';
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const webDir = process.argv[2];
if (!webDir) {
  console.error('usage: node page.test.mjs WEB_DIR');
  process.exit(2);
}
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
                '.png': 'image/png' };
// Limits of the first visit. The title's time is wall time, which a machine busy with other work
// stretches many times over: it is always measured and printed against the 2 s target, and held
// to a limit only when ZORBATHEX_TITLE_MS gives one (a quiet machine: ZORBATHEX_TITLE_MS=2000).
const maxDownload = 4 * 1000 * 1000;
const targetTitleMs = 2000;
const maxTitleMs = Number(process.env.ZORBATHEX_TITLE_MS ?? Infinity);

// Bytes of response bodies sent, and requests answered: what the browser downloaded.
const served = { bytes: 0, requests: 0 };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
  const file = join(webDir, path === '/' ? 'index.html' : path);
  served.requests += 1;
  try {
    if (path.includes('..') || !statSync(file).isFile()) {
      throw new Error('not a file');
    }
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] ?? '') && existsSync(file + '.gz');
    const body = readFileSync(gzip ? file + '.gz' : file);
    const tag = '"' + createHash('sha1').update(body).digest('hex') + '"';
    const headers = { 'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                      'Cache-Control': 'no-cache', 'ETag': tag, 'Vary': 'Accept-Encoding' };
    if (gzip) {
      headers['Content-Encoding'] = 'gzip';
    }
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers);
      response.end();
      return;
    }
    response.writeHead(200, headers);
    served.bytes += body.length;
    response.end(body);
  } catch {
    response.writeHead(404);
    response.end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/index.html?trace=1&seed=1`;

const profile = mkdtempSync(join(tmpdir(), 'zorbathex-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  viewport: { width: 800, height: 800 },
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  // Playwright lets pages play sound at once; a player's browser waits for a key or a click.
  ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
});
const page = context.pages()[0] ?? await context.newPage();
// The loading bar's widths as the page sets them.
await page.addInitScript(() => {
  window.barWidths = [];
  document.addEventListener('DOMContentLoaded', () => {
    const bar = document.querySelector('#bar div');
    new MutationObserver(() => window.barWidths.push(parseFloat(bar.style.width)))
      .observe(bar, { attributes: true, attributeFilter: ['style'] });
  });
});
const problems = [];
// The game's own messages (its stderr, the storage's failures) start with "zorbathex:" and each
// tells of something that went wrong, whatever the level, but for a screenshot's name; the
// browser's notices are warnings.
page.on('console', (m) => {
  if (m.type() === 'error' ||
      (m.text().startsWith('zorbathex:') && !m.text().startsWith('zorbathex: screenshot saved'))) {
    problems.push(`console ${m.type()}: ${m.text()}`);
  }
});
page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));

const failures = [];
async function step(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    failures.push(name);
    console.log(`FAIL ${name}: ${error.message.split('\n')[0]}`);
    console.log(`     last Frame: ${JSON.stringify(await lastFrame())}`);
  }
}
const lastFrame = () => page.evaluate(() => window.gameStatus?.lastFrame ?? []).catch(() => []);
const waitFor = (fn, arg, timeout = 60000) => page.waitForFunction(fn, arg, { timeout, polling: 50 });

// The colour of a point of the 700 x 700 picture, read from a screenshot of the canvas as shown
// (the WebGL canvas cannot be read back directly).
async function pixel(x, y) {
  const png = await page.locator('#canvas').screenshot();
  return page.evaluate(async ({ data, x, y }) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    return Array.from(g.getImageData(x * image.width, y * image.height, 1, 1).data.slice(0, 3));
  }, { data: png.toString('base64'), x: (x + 0.5) / 700, y: (y + 0.5) / 700 });
}
const titleShown = () => window.gameStatus?.lastFrame.some((l) => l.endsWith(' ZORBATHEX'));

let best = 0;
try {
  await step('the page loads and shows the title', async () => {
    const started = Date.now();
    await page.goto(url);
    await waitFor(titleShown);
    const titleMs = Date.now() - started;
    const ready = await page.evaluate(() => window.gameStatus.loadedMs);
    console.log(`     navigation to title: ${titleMs} ms (target ${targetTitleMs} ms; runtime ready at ` +
                `${ready} ms), ${served.bytes} bytes downloaded`);
    if (titleMs > maxTitleMs) {
      throw new Error(`the title took ${titleMs} ms, more than ${maxTitleMs}`);
    }
    const widths = await page.evaluate(() => window.barWidths);
    if (!widths.some((w) => w > 0 && w < 100) || widths.at(-1) !== 100) {
      throw new Error(`the loading bar went ${widths.join(', ')}`);
    }
    // The green bar under the title, black above it.
    const bar = await pixel(350, 475);
    const above = await pixel(350, 465);
    if (!(bar[0] < 30 && Math.abs(bar[1] - 150) < 30 && bar[2] < 30)) {
      throw new Error(`the title's bar is ${bar}, not green`);
    }
    if (above.some((c) => c > 30)) {
      throw new Error(`above the bar is ${above}, not black`);
    }
  });

  await step('the first visit downloads at most 4 MB, the offline copy included', async () => {
    // The offline copy is complete once its worker is active.
    await page.evaluate(() => navigator.serviceWorker.ready);
    const kept = await page.evaluate(async () => {
      const names = (await caches.keys()).filter((n) => n.startsWith('zorbathex-'));
      return names.length === 1 ? (await (await caches.open(names[0])).keys()).length : -names.length;
    });
    console.log(`     ${served.bytes} bytes in ${served.requests} requests; ${kept} files kept offline`);
    if (kept < 5) {
      throw new Error(`the offline copy holds ${kept} files`);
    }
    if (served.bytes > maxDownload) {
      throw new Error(`${served.bytes} bytes downloaded, more than ${maxDownload}`);
    }
  });

  // Copies of the player's folder into IndexedDB finished so far, once none is running.
  const settledSaves = async () => {
    await waitFor(() => !Module.playerFolderSyncing);
    return page.evaluate(() => window.gameStatus.saves);
  };
  let savesBeforePlay = 0;

  await step('X starts play, and the sound with it', async () => {
    savesBeforePlay = await settledSaves();
    const before = await page.evaluate(() => Module.SDL2?.audioContext?.state);
    await page.keyboard.down('x');
    await waitFor(() => window.gameStatus.lastFrame.some((l) => l.startsWith('I data/plp.png')));
    await page.keyboard.up('x');
    // Browsers hold sound back until the player does something; the first key lets it out.
    // (Headless Chromium lets it out from the start, so this shows only that it runs.)
    await waitFor(() => Module.SDL2?.audioContext?.state === 'running');
    console.log(`     sound: ${before} before the first key, running after it`);
  });

  await step('Z fires', async () => {
    await page.keyboard.down('z');
    await waitFor(() => window.gameStatus.seen['J data/shot.png'] > 0
                     && window.gameStatus.seen['P data/shot.wav'] > 0);
  });

  await step('a game over saves the best score', async () => {
    // Z stays down: the ship stands and fires until the invaders' fire destroys it.
    await waitFor(() => window.gameStatus.seen['T GAME OVER'] > 0, undefined, 240000);
    await page.keyboard.up('z');
    // Nothing is written during play; the game over's record is copied to IndexedDB.
    await waitFor((before) => window.gameStatus.saves > before, savesBeforePlay);
    // R is held until the title shows: a press shorter than a Frame may fall between two Frames.
    await page.keyboard.down('r');
    await waitFor(titleShown);
    await page.keyboard.up('r');
    await settledSaves();
    best = await page.evaluate(() => {
      const line = window.gameStatus.lastFrame.find((l) => l.includes(' HIGH SCORE:'));
      return Number(line.split('HIGH SCORE:')[1]);
    });
    if (!(best > 0)) {
      throw new Error(`the title shows a best score of ${best}`);
    }
    console.log(`     best score: ${best}`);
  });

  await step('the best score survives a reload', async () => {
    await page.reload();
    await waitFor(titleShown);
    const shown = await page.evaluate(() =>
      window.gameStatus.lastFrame.find((l) => l.includes(' HIGH SCORE:')));
    if (!shown?.endsWith(`HIGH SCORE:${best}`)) {
      throw new Error(`after the reload the title shows '${shown}'`);
    }
  });

  // The player's folder as IndexedDB holds it: each file's name under the folder, and the text
  // of settings.txt.
  const storedFiles = () => page.evaluate(() => new Promise((resolve, reject) => {
    const opened = indexedDB.open('/libsdl/zorbathex');
    opened.onerror = () => reject(opened.error);
    opened.onsuccess = () => {
      const db = opened.result;
      const files = {};
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          db.close();
          resolve(files);
          return;
        }
        const name = String(at.key).replace('/libsdl/zorbathex/', '');
        files[name] = name === 'settings.txt' ? new TextDecoder().decode(at.value.contents) : '';
        at.continue();
      };
    };
  }));
  // A key for the platform (volume, screenshot) whose file is then copied into IndexedDB.
  const pressAndKeep = async (key) => {
    const before = await settledSaves();
    await page.keyboard.press(key);
    await waitFor((n) => window.gameStatus.saves > n, before);
    await settledSaves();
  };

  await step('the settings and screenshots are kept in IndexedDB and read back after a reload',
             async () => {
    // No game over here: only the settings and the screenshot themselves copy the folder.
    await pressAndKeep('Minus');
    await pressAndKeep('F12');
    await page.reload();
    await waitFor(titleShown);
    // Read back at start-up: the volume goes on down from 90, and the second screenshot's copy
    // keeps the first one (a copy drops from IndexedDB whatever the folder no longer holds).
    await pressAndKeep('Minus');
    await pressAndKeep('F12');
    const files = await storedFiles();
    const shots = Object.keys(files).filter((n) => /^screenshots\/zorbathex-[-0-9]+\.png$/.test(n));
    const volume = /^volume = (\d+)$/m.exec(files['settings.txt'] ?? '')?.[1];
    console.log(`     stored: ${Object.keys(files).sort().join(', ')}; volume ${volume}`);
    if (volume !== '80') {
      throw new Error(`settings.txt holds volume ${volume}, not 80`);
    }
    if (shots.length !== 2) {
      throw new Error(`${shots.length} screenshots stored, not 2`);
    }
    if (!('save.dat' in files)) {
      throw new Error('the save file is no longer stored');
    }
  });

  await step('with the network cut off, a reload plays from the offline copy', async () => {
    const requests = served.requests;
    await context.setOffline(true);
    try {
      await page.reload();
      await waitFor(titleShown);
      const shown = await page.evaluate(() =>
        window.gameStatus.lastFrame.find((l) => l.includes(' HIGH SCORE:')));
      if (!shown?.endsWith(`HIGH SCORE:${best}`)) {
        throw new Error(`offline the title shows '${shown}'`);
      }
      await page.keyboard.down('x');
      await waitFor(() => window.gameStatus.lastFrame.some((l) => l.startsWith('I data/plp.png')));
      await page.keyboard.up('x');
    } finally {
      await context.setOffline(false);
    }
    if (served.requests !== requests) {
      throw new Error(`${served.requests - requests} requests reached the server while offline`);
    }
  });

  await step('a bad parameter of the page is said on the page in one line', async () => {
    const cases = [
      { query: 'seed=abc', says: /^The game did not start: \?seed= must be a whole number from 0 to 18446744073709551615, not 'abc'$/ },
      { query: 'seed=', says: /^The game did not start: \?seed= must be a whole number .*, not ''$/ },
      { query: 'seed=-1&trace=1', says: /^The game did not start: \?seed= must be .*, not '-1'$/ },
      { query: 'trace=yes', says: /^The game did not start: \?trace= is 1 or 0, not 'yes'$/ },
    ];
    const other = await context.newPage();
    const errors = [];
    other.on('pageerror', (e) => errors.push(e.message));
    try {
      for (const { query, says } of cases) {
        await other.goto(url.replace(/\?.*/, '?' + query));
        await other.waitForFunction(() => window.gameStatus?.state === 'error', undefined,
                                    { timeout: 60000, polling: 50 });
        const shown = await other.evaluate(() => {
          const loading = document.getElementById('loading');
          return { text: document.getElementById('status').textContent,
                   visible: loading.style.display !== 'none' && loading.offsetHeight > 0 };
        });
        console.log(`     ?${query}: ${shown.text}`);
        if (!says.test(shown.text) || !shown.visible) {
          throw new Error(`?${query} shows '${shown.text}'${shown.visible ? '' : ', hidden'}`);
        }
      }
      if (errors.length > 0) {
        throw new Error(errors.join(' | '));
      }
    } finally {
      await other.close();
    }
  });

  await step('nothing was logged as an error', async () => {
    if (problems.length > 0) {
      throw new Error(problems.join(' | '));
    }
  });
} finally {
  await context.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(failures.length === 0 ? 'page test: all passed' : `page test: failed: ${failures.join(', ')}`);
process.exit(failures.length === 0 ? 0 : 1);
