// The browser build played in Debian's Chromium, headless, through the
// DevTools protocol: start-up, the way from the title into level 1 by taps,
// the claw, pictures against the desktop's, saves across a reload, and a
// console free of errors.
//
//   node browser_test.mjs --site build/web --refs DIR [--promo-server PATH]
//                         [--chromium PATH] [--frame-times]
//
// DIR holds the desktop's headless screenshots title.png and level1.png
// (made by scripts/test-web with the seed and frame counts below). With
// --promo-server (the stand-in promotion server) the house ads are fetched
// too, through this test's own server so that they come from the page's origin.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const SEED = 1700000000;
export const TITLE_FRAMES = 150;
export const LEVEL_FRAMES = 90;
const DESIGN = { width: 1136, height: 640 };
const TITLE_WITHIN_MS = 5000;
// Pictures: the browser draws with WebGL, the desktop with SDL's software
// renderer; edges and blending round differently, nothing else may differ.
const MAX_MEAN_DIFFERENCE = 6;      // per channel, 0 to 255
const MAX_FAR_PIXELS = 0.02;        // share of pixels off by more than 64 in a channel

function parseArgs(argv) {
  const args = { site: null, refs: null, chromium: process.env.CQ_CHROMIUM || null, frameTimes: false,
                 promoServer: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--site') args.site = argv[++i];
    else if (a === '--refs') args.refs = argv[++i];
    else if (a === '--chromium') args.chromium = argv[++i];
    else if (a === '--frame-times') args.frameTimes = true;
    else if (a === '--promo-server') args.promoServer = argv[++i];
    else throw new Error(`unknown argument ${a}`);
  }
  if (!args.site || !args.refs) throw new Error('--site and --refs are needed');
  return args;
}

function findChromium(setting) {
  if (setting) return setting;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch { /* not here */ }
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium or set CQ_CHROMIUM)');
}

const MIME = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.png': 'image/png' };

// Starts the stand-in promotion server with extra flags; resolves to its base
// address once it listens.
function startPromoServer(program, flags) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, ['--port', '0', ...flags], { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(text);
      if (m) resolve({ child, base: m[1] });
    });
    child.on('exit', (code) => reject(new Error(`promo-server ${flags.join(' ')} ended with ${code}`)));
  });
}

// Passes /NAME/... on to the promotion server NAME; its own address in the
// replies becomes the page's, so that pictures come from the page's origin too.
function proxy(req, res, target, publicBase) {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const out = http.request(`${target.base}${target.path}`, {
      method: req.method,
      headers: { 'content-type': req.headers['content-type'] || 'application/octet-stream' },
    }, (reply) => {
      const body = [];
      reply.on('data', (c) => body.push(c));
      reply.on('end', () => {
        let data = Buffer.concat(body);
        if (/json|text/.test(reply.headers['content-type'] || '')) {
          data = Buffer.from(data.toString('utf8').split(target.base).join(publicBase));
        }
        res.writeHead(reply.statusCode, { 'Content-Type': reply.headers['content-type'] || 'application/octet-stream' });
        res.end(data);
      });
    });
    out.on('error', () => res.writeHead(502).end());
    out.end(Buffer.concat(chunks));
  });
}

// A static server on 127.0.0.1 for the built page and the reference
// pictures, and the promotion servers behind it.
function serve(dirs, promo) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const [prefix, ...rest] = url.pathname.split('/').filter(Boolean);
    if (promo[prefix]) {
      const publicBase = `http://127.0.0.1:${server.address().port}/${prefix}`;
      proxy(req, res, { base: promo[prefix], path: '/' + rest.join('/') + url.search }, publicBase);
      return;
    }
    const root = dirs[prefix] ? dirs[prefix] : dirs[''];
    const parts = dirs[prefix] ? rest : [prefix, ...rest].filter(Boolean);
    const file = path.join(root, ...(parts.length ? parts : ['index.html']));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': MIME[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function state(page) {
  return page.evaluate(() => {
    if (typeof Module === 'undefined' || !Module._cq_state || !Module.calledRun) return null;
    return JSON.parse(Module.UTF8ToString(Module._cq_state()));
  });
}

async function waitForState(page, what, test, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < deadline) {
    last = await state(page);
    if (last && test(last)) return last;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
}

// Design units (origin lower left) to page pixels on the canvas.
async function pagePoint(page, [x, y]) {
  const box = await page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + (x / DESIGN.width) * box.width, y: box.top + (1 - y / DESIGN.height) * box.height };
}

async function tap(page, point) {
  const p = await pagePoint(page, point);
  await page.touchscreen.tap(p.x, p.y);
}

async function click(page, point) {
  const p = await pagePoint(page, point);
  await page.mouse.click(p.x, p.y);
}

const centre = [DESIGN.width / 2, DESIGN.height / 2];
const offset = (dx, dy) => [centre[0] + dx, centre[1] + dy];

// `where`: the browser (its one profile) or a fresh context of its own.
async function newPage(where, errors) {
  const page = await where.newPage();
  await page.setViewport({ width: DESIGN.width, height: DESIGN.height, deviceScaleFactor: 1, hasTouch: true });
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
  return page;
}

// Mean difference and share of far-off pixels between two PNGs, worked out
// by the browser's own decoder.
async function comparePictures(page, pngA, pngB) {
  return page.evaluate(async (a, b) => {
    async function pixels(base64) {
      const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
      const bitmap = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: ctx.getImageData(0, 0, bitmap.width, bitmap.height).data };
    }
    const [pa, pb] = await Promise.all([pixels(a), pixels(b)]);
    if (pa.width !== pb.width || pa.height !== pb.height)
      return { sizeA: [pa.width, pa.height], sizeB: [pb.width, pb.height] };
    let sum = 0, far = 0;
    const n = pa.width * pa.height;
    for (let i = 0; i < n; ++i) {
      let worst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(pa.data[i * 4 + c] - pb.data[i * 4 + c]);
        sum += d;
        if (d > worst) worst = d;
      }
      if (worst > 64) ++far;
    }
    return { mean: sum / (n * 3), far: far / n };
  }, pngA.toString('base64'), pngB.toString('base64'));
}

// A page of its own storage, stopped after a fixed number of frames.
async function heldScreenshot(browser, errors, base, query, outFile) {
  const context = await browser.createBrowserContext();
  const page = await newPage(context, errors);
  await page.goto(`${base}/?${query}`);
  await page.waitForFunction(() => document.body.dataset.held, { timeout: 30000 });
  const picture = await page.evaluate(() => Module.cq.heldPicture);
  const png = Buffer.from(picture.split(',')[1], 'base64');
  fs.writeFileSync(outFile, png);
  return { page, png, context };
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const site = path.resolve(args.site);
  const refs = path.resolve(args.refs);
  const promoServers = [];
  const promo = {};
  if (args.promoServer) {
    for (const [name, flags] of [['promo', []], ['promo-huge', ['--huge']]]) {
      const started = await startPromoServer(args.promoServer, flags);
      promoServers.push(started.child);
      promo[name] = started.base;
    }
  }
  const server = await serve({ '': site, refs }, promo);
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cq-chromium-'));
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 // WebGL on the CPU, asked for by name (Chromium no longer falls back to it silently).
                 '--enable-unsafe-swiftshader'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(args.chromium), headless: true,
                                           userDataDir: profile, args: flags, ignoreDefaultArgs: ['--headless=new'] });
  const results = [];
  const errors = [];
  async function check(name, body) {
    const started = Date.now();
    try {
      await body();
      results.push({ name, ok: true });
      console.log(`[ ok ] ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      results.push({ name, ok: false });
      console.log(`[FAIL] ${name}: ${error.message}`);
    }
  }
  const expect = (fact, message) => { if (!fact) throw new Error(message); };

  let page;
  try {
    page = await newPage(browser, errors);
    await check('the title screen shows within 5 s', async () => {
      const started = Date.now();
      await page.goto(base + '/');
      await waitForState(page, 'the title screen', (s) => s.scene.startsWith('TitleScene'), TITLE_WITHIN_MS);
      expect(Date.now() - started <= TITLE_WITHIN_MS, `title after ${Date.now() - started} ms`);
      const size = await page.$eval('#canvas', (c) => [c.width, c.height, c.clientWidth, c.clientHeight]);
      expect(size[0] === DESIGN.width && size[1] === DESIGN.height, `canvas ${size}`);
    });

    await check('the canvas keeps the design shape through resizes and follows the pixel ratio', async () => {
      const size = () => page.$eval('#canvas', (c) => [c.width, c.height, c.clientWidth, c.clientHeight]);
      const waitForSize = async (want) => {
        const deadline = Date.now() + 3000;
        let got = await size();
        while (got.join() !== want.join() && Date.now() < deadline) {
          await sleep(50);
          got = await size();
        }
        expect(got.join() === want.join(), `canvas ${got}, expected ${want}`);
      };
      await page.setViewport({ width: 800, height: 800, deviceScaleFactor: 2, hasTouch: true });
      await waitForSize([1600, 900, 800, 450]);
      await page.setViewport({ width: DESIGN.width, height: DESIGN.height, deviceScaleFactor: 1, hasTouch: true });
      await waitForSize([DESIGN.width, DESIGN.height, DESIGN.width, DESIGN.height]);
    });

    await check('taps lead from the title to the map, the briefing of level 1, the shop and level 1', async () => {
      await sleep(800);  // the fade in is over; input counts again
      await tap(page, offset(260, 130));
      let s = await waitForState(page, 'the level map', (s) => s.scene.startsWith('LevelScene') && s.marker1);
      expect(s.coins === 8000, `a new player has 8000, the map shows ${s.coins}`);
      await sleep(600);
      await tap(page, s.marker1);
      s = await waitForState(page, 'the briefing', (s) => s.dialogOpen && s.playButton);
      await sleep(400);
      await click(page, s.playButton);  // the mouse works as a finger too
      s = await waitForState(page, 'the shop for level 1', (s) => s.scene.startsWith('ShopScene') && s.dynamiteButton);
      expect(s.level === 1, `the shop leads into level ${s.level}`);
      await tap(page, s.dynamiteButton);
      s = await waitForState(page, 'the buy button', (s) => s.buyButton);
      await tap(page, s.buyButton);
      s = await waitForState(page, 'the purchase', (s) => s.dynamite === 1);
      expect(s.coins === 7500, `the dynamite costs 500, the shop shows ${s.coins}`);
      await tap(page, offset(480, -250));
      await waitForState(page, 'level 1', (s) => s.scene.startsWith('GameScene') && s.level === 1 && s.started);
    });

    await check('the claw shoots on a tap', async () => {
      const before = await waitForState(page, 'a swinging claw', (s) => s.claw === 0);
      expect(before.claw === 0, 'claw not swinging');
      await tap(page, offset(0, -40));
      await waitForState(page, 'the claw going out', (s) => s.claw !== 0, 3000);
    });

    await check('the browser\'s back button pauses the level instead of leaving the page', async () => {
      const url = page.url();
      await page.goBack({ timeout: 2000 }).catch(() => null);
      await waitForState(page, 'the pause dialog', (s) => s.scene.startsWith('GameScene') && s.paused, 3000);
      expect(page.url() === url, `the page went to ${page.url()}`);
      await page.keyboard.press('Escape');  // Escape is the back key: it closes the dialog again
      await waitForState(page, 'the level going on', (s) => !s.paused, 3000);
    });

    await check('after a reload the map shows the progress of the first visit', async () => {
      await page.reload();
      await waitForState(page, 'the title screen again', (s) => s.scene.startsWith('TitleScene'), TITLE_WITHIN_MS);
      await sleep(800);
      await tap(page, offset(260, 130));
      const s = await waitForState(page, 'the level map', (s) => s.scene.startsWith('LevelScene') && s.marker1);
      expect(s.coins === 7500, `the map shows ${s.coins}, the first visit left 7500`);
    });

    await check('the sound switch turns off and stays off after a reload', async () => {
      await page.reload();
      let s = await waitForState(page, 'the title screen', (s) => s.scene.startsWith('TitleScene') && s.soundButton);
      expect(s.soundOn, 'sound starts on');
      await sleep(800);
      await tap(page, offset(490, -250));
      s = await waitForState(page, 'the settings panel', (s) => s.settingOpen);
      await sleep(700);  // the panel has slid in
      s = await state(page);
      const savedBefore = await page.evaluate(() => Module.cq.savesDone());
      await tap(page, s.soundButton);
      await waitForState(page, 'sound off', (s) => !s.soundOn);
      await page.waitForFunction((n) => Module.cq.savesDone() > n && Module.cq.savesSettled(), { timeout: 5000 },
                                 savedBefore);
      await page.reload();
      s = await waitForState(page, 'the title screen', (s) => s.scene.startsWith('TitleScene') && s.soundButton);
      expect(!s.soundOn && !s.sound, 'sound is on again after the reload');
    });

    await page.close();

    for (const [name, query, ref] of [
      ['title', `seed=${SEED}&step=fixed&frames=${TITLE_FRAMES}`, 'title.png'],
      ['level 1', `level=1&seed=${SEED}&step=fixed&frames=${LEVEL_FRAMES}`, 'level1.png'],
    ]) {
      await check(`the ${name} looks as on the desktop`, async () => {
        const shot = await heldScreenshot(browser, errors, base, query,
                                          path.join(refs, `browser-${ref}`));
        const result = await comparePictures(shot.page, shot.png, fs.readFileSync(path.join(refs, ref)));
        await shot.context.close();
        expect(result.mean !== undefined, `sizes differ: ${JSON.stringify(result)}`);
        console.log(`       mean difference ${result.mean.toFixed(2)}, far-off pixels ${(100 * result.far).toFixed(2)} %`);
        expect(result.mean <= MAX_MEAN_DIFFERENCE && result.far <= MAX_FAR_PIXELS,
               `too different from the desktop's ${ref}`);
      });
    }

    if (args.frameTimes) {
      const timing = await newPage(browser, errors);
      await timing.goto(`${base}/?level=48`);
      await waitForState(timing, 'level 48', (s) => s.scene.startsWith('GameScene') && s.started, 20000);
      const first = await timing.evaluate(() => Module._cq_frame_count());
      // The page's own animation frames over the same 10 s: how often the game got to run.
      const intervals = await timing.evaluate(() => new Promise((resolve) => {
        const out = [];
        let last = null;
        const end = performance.now() + 10000;
        function tick(t) {
          if (last !== null) out.push(t - last);
          last = t;
          if (t < end) requestAnimationFrame(tick);
          else resolve(out);
        }
        requestAnimationFrame(tick);
      }));
      const work = await timing.evaluate((first) => {
        const count = Module._cq_frame_count() - first;
        const out = [];
        for (let i = 0; i < Math.min(count, 4096); ++i) out.push(Module._cq_frame_ms(i));
        return out;
      }, first);
      for (const [what, values] of [['work per frame', work], ['time between frames', intervals]]) {
        values.sort((a, b) => a - b);
        console.log(`level 48, 10 s, ${what}: ${values.length} frames, median ${percentile(values, 0.5).toFixed(2)} ms, ` +
                    `99th percentile ${percentile(values, 0.99).toFixed(2)} ms`);
      }
      await timing.close();
    }

    if (args.promoServer) {
      await check('the house ad comes from a promotion server of the page\'s origin', async () => {
        const context = await browser.createBrowserContext();
        const ads = await newPage(context, errors);
        await ads.goto(`${base}/?promo=${encodeURIComponent(base + '/promo')}`);
        await waitForState(ads, 'the launch advertisement', (s) => s.adLoaded && s.launchAd, 15000);
        await context.close();
      });
      await check('a promotion reply over the size cap is refused', async () => {
        const context = await browser.createBrowserContext();
        const ads = await newPage(context, errors);
        const lines = [];
        ads.on('console', (m) => lines.push(m.text()));
        await ads.goto(`${base}/?promo=${encodeURIComponent(base + '/promo-huge')}`);
        await waitForState(ads, 'the title screen', (s) => s.scene.startsWith('TitleScene'), TITLE_WITHIN_MS);
        const deadline = Date.now() + 15000;
        while (!lines.some((l) => /reply larger than/.test(l)) && Date.now() < deadline) await sleep(100);
        expect(lines.some((l) => /reply larger than/.test(l)), 'no log line about the size cap');
        const s = await state(ads);
        expect(!s.launchAd, 'an advertisement showed from a reply over the cap');
        await context.close();
      });
    }

    await check('the console shows no error', async () => {
      expect(errors.length === 0, errors.slice(0, 5).join(' | '));
    });
  } finally {
    await browser.close();
    server.close();
    for (const child of promoServers) child.kill('SIGTERM');
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const passed = results.filter((r) => r.ok).length;
  console.log(`browser: ${passed} passed, ${results.length - passed} failed`);
  process.exit(passed === results.length ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
