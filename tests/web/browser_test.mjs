// The web build played in headless Chromium: at a phone's size with touch,
// a swipe kicks the ball into the goal (seen in the page's --events trace), the
// picture is not blank, and what the game stored survives a reload.
//
//   node tests/web/browser_test.mjs http://127.0.0.1:PORT/ [screenshot folder]
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { PNG } from 'pngjs';
import { Console, launch, openPage, sleep, swipe } from './chromium.mjs';

const [base, shots = 'build-web/shots'] = process.argv.slice(2);
if (!base) {
  console.error('usage: browser_test.mjs BASE_URL [SCREENSHOT_DIR]');
  process.exit(2);
}
mkdirSync(shots, { recursive: true });

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok - ${name}`);
  } catch (e) {
    failed++;
    console.log(`not ok - ${name}\n  ${String(e.stack || e).replace(/\n/g, '\n  ')}`);
  }
}

// Not blank: many colours, bright and dark parts, and no colour covering most of it.
function pictureFacts(png) {
  const counts = new Map();
  let min = 255;
  let max = 0;
  for (let i = 0; i < png.data.length; i += 4 * 7) {
    const [r, g, b] = [png.data[i], png.data[i + 1], png.data[i + 2]];
    const key = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    counts.set(key, (counts.get(key) || 0) + 1);
    const y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    min = Math.min(min, y);
    max = Math.max(max, y);
  }
  const samples = Math.ceil(png.data.length / (4 * 7));
  return { colours: counts.size, contrast: max - min, largestShare: Math.max(...counts.values()) / samples };
}

async function screenshot(client, name) {
  const { data } = await client.Page.captureScreenshot({ format: 'png' });
  const bytes = Buffer.from(data, 'base64');
  writeFileSync(join(shots, `${name}.png`), bytes);
  return PNG.sync.read(bytes);
}

function assert(ok, what) {
  if (!ok) throw new Error(what);
}

// Starts the page and waits for its first frame and first turn.
async function start(client, page, url, view) {
  page.clear();
  await openPage(client, url, view);
  await page.waitFor((l) => l.text.includes('First frame drawn'), 60000, 'first frame');
  await page.waitForEvent('Shoot.EventDidPrepareNewTurn', 30000);
}

// Resolves after the page has drawn `n` more frames.
async function frames(client, n) {
  await client.Runtime.evaluate({
    expression: `new Promise((resolve) => { let left = ${n};
      const tick = () => (--left > 0 ? requestAnimationFrame(tick) : resolve()); requestAnimationFrame(tick); })`,
    awaitPromise: true,
  });
}

// The centre, in CSS pixels, of the pixels passing `test` (null when none do).
function centreOf(png, scale, test) {
  let n = 0;
  let sx = 0;
  let sy = 0;
  for (let y = 0; y < png.height; y += 2) {
    for (let x = 0; x < png.width; x += 2) {
      const i = 4 * (y * png.width + x);
      if (test(png.data[i], png.data[i + 1], png.data[i + 2])) {
        n++;
        sx += x;
        sy += y;
      }
    }
  }
  return n < 50 ? null : [sx / n / scale, sy / n / scale];
}

// The bytes of one file of the page's IndexedDB-backed folder, or null. Opens
// the database only when it is there and closes it at once: an open connection
// would hold up the page's own.
async function storedFile(client, path) {
  const { result } = await client.Runtime.evaluate({
    expression: `new Promise((resolve) => {
      setTimeout(() => resolve(null), 3000);
      const open = indexedDB.open('/libsdl');
      open.onupgradeneeded = () => open.transaction.abort();
      open.onerror = () => resolve(null);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) {
          db.close();
          return resolve(null);
        }
        const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(${JSON.stringify(path)});
        get.onsuccess = () => resolve(get.result && get.result.contents ? Array.from(get.result.contents) : null);
        get.onerror = () => resolve(null);
        db.close();
      };
    })`,
    awaitPromise: true,
    returnByValue: true,
  });
  return result.value ? Buffer.from(result.value) : null;
}

async function tap(client, [x, y]) {
  const point = [{ x, y, radiusX: 8, radiusY: 8, force: 1, id: 1 }];
  await client.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: point });
  await sleep(80);
  await client.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
}

const { client, close } = await launch();
const page = new Console(client);
const phone = { width: 412, height: 915, scale: 2, mobile: true };
const settingsFile = '/libsdl/topcorner/settings.db';

try {
  await check('the splash asks for consent once; the answer survives a reload', async () => {
    page.clear();
    await openPage(client, `${base}index.html`, phone);
    await page.waitFor((l) => l.text.includes('First frame drawn'), 60000, 'first frame');
    await frames(client, 10);
    const png = await screenshot(client, 'splash-portrait');
    const facts = pictureFacts(png);
    assert(facts.colours > 20 && facts.contrast > 80, `a blank-looking splash: ${JSON.stringify(facts)}`);
    assert(!page.lines.some((l) => l.text.includes('RemoteConfig configured')), 'services started before consent');
    // The accept button is the one green thing on the splash.
    const accept = centreOf(png, phone.scale, (r, g, b) => g > 140 && r < 80 && b < 120 && g > r + 60);
    assert(accept, 'no accept button on the splash');
    await tap(client, accept);
    await page.waitFor((l) => l.text.includes('Logging an Event: policy_accept'), 10000, 'the accept');
    // Written through to IndexedDB by the store's commit (into the database or,
    // until a checkpoint, its write-ahead log).
    const holdsOnce = async () => {
      for (const f of [settingsFile, `${settingsFile}-wal`]) {
        const bytes = await storedFile(client, f);
        if (bytes && bytes.includes('Once')) return true;
      }
      return false;
    };
    let stored = false;
    for (let i = 0; i < 50 && !stored; i++) {
      await sleep(100);
      stored = await holdsOnce();
    }
    assert(stored, `${settingsFile} in IndexedDB holds no "Once"`);

    page.clear();
    await client.Page.reload();
    await page.waitFor((l) => l.text.includes('First frame drawn'), 60000, 'first frame after the reload');
    // Consent remembered: the services start with no touch, and nobody asks again.
    await page.waitFor((l) => l.text.includes('RemoteConfig configured'), 20000, 'services starting by themselves');
    assert(!page.lines.some((l) => l.text.includes('policy_accept')), 'consent was asked again');
  });

  await check('a swipe at a phone size kicks the ball into the goal', async () => {
    page.clear();
    await openPage(client, `${base}index.html?scene=Practice&events=-&seed=1`, phone);
    await page.waitFor((l) => l.text.includes('First frame drawn'), 60000, 'first frame');
    await page.waitForEvent('Shoot.EventDidPrepareNewTurn', 30000);
    // From low on the screen up over the goal's left half; the keeper may
    // still save one, so a few turns are allowed.
    for (let turn = 0; turn < 5; turn++) {
      const since = page.events.length ? page.events[page.events.length - 1].frame + 1 : 0;
      await swipe(client, [206, 705], [160, 305], 200);
      await page.waitForEvent('Shoot.EventShoot', 5000, () => true, since);
      const verdict = await page.waitForEvent('GoalDetermine.EventFinishShoot', 15000, () => true, since);
      if (verdict.event.args[0] === true) return;
      await page.waitForEvent('Shoot.EventDidPrepareNewTurn', 10000, () => true, verdict.event.frame + 1);
    }
    throw new Error('five kicks and no goal');
  });

  await check('the picture is not blank', async () => {
    const facts = pictureFacts(await screenshot(client, 'practice-portrait'));
    assert(facts.colours > 40 && facts.contrast > 80 && facts.largestShare < 0.6,
      `a blank-looking picture: ${JSON.stringify(facts)}`);
  });

  await check('the sound waits for the first touch', async () => {
    const audio = page.lines.filter((l) => l.text.startsWith('[info] Audio:')).map((l) => l.text);
    assert(audio[0] === '[info] Audio: the sound starts at the first touch', `audio lines: ${audio.join(' | ')}`);
  });

  await check('turned to landscape, the picture fills the page at its pixel ratio', async () => {
    await client.Emulation.setDeviceMetricsOverride({ width: 915, height: 412, deviceScaleFactor: 2, mobile: true });
    await frames(client, 10);
    const png = await screenshot(client, 'practice-landscape');
    assert(png.width === 1830 && png.height === 824, `screenshot ${png.width}x${png.height}`);
    const { result } = await client.Runtime.evaluate({
      expression: '[Module.canvas.width, Module.canvas.height].join("x")',
      returnByValue: true,
    });
    assert(result.value === '1830x824', `drawing buffer ${result.value}`);
    const facts = pictureFacts(png);
    assert(facts.colours > 40 && facts.largestShare < 0.6, `a blank-looking picture: ${JSON.stringify(facts)}`);
  });
} finally {
  await close();
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
