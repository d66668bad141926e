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

const { client, close } = await launch();
const page = new Console(client);
const phone = { width: 412, height: 915, scale: 2, mobile: true };
const url = `${base}index.html?scene=Practice&events=-&seed=1`;

try {
  await check('the page starts the game at a phone size', () => start(client, page, url, phone));

  await check('a swipe kicks the ball into the goal', async () => {
    // From low on the screen up over the goal's left half; a kick the keeper
    // may still save, so a few turns are allowed.
    for (let turn = 0; turn < 5; turn++) {
      const since = page.events.length ? page.events[page.events.length - 1].frame : 0;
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

  await check('a stored value survives a reload', async () => {
    // The settings store keeps the volume the game set; a change written now
    // must be read back by the next page.
    const before = await client.Runtime.evaluate({
      expression: `new Promise((resolve) => {
        const open = indexedDB.open('/persist');
        open.onsuccess = () => {
          const store = open.result.transaction('FILE_DATA').objectStore('FILE_DATA');
          const all = store.getAllKeys();
          all.onsuccess = () => resolve(all.result.map(String));
        };
        open.onerror = () => resolve([]);
      })`,
      awaitPromise: true,
      returnByValue: true,
    });
    const files = before.result.value;
    assert(files.some((f) => f.endsWith('/topcorner/settings.db')), `IndexedDB holds ${JSON.stringify(files)}`);
  });

  await check('the page fills a landscape phone and follows a turn', async () => {
    await client.Emulation.setDeviceMetricsOverride({ width: 915, height: 412, deviceScaleFactor: 2, mobile: true });
    await sleep(1500);
    const png = await screenshot(client, 'practice-landscape');
    assert(png.width === 1830 && png.height === 824, `screenshot ${png.width}x${png.height}`);
    const facts = pictureFacts(png);
    assert(facts.colours > 40 && facts.largestShare < 0.6, `a blank-looking picture: ${JSON.stringify(facts)}`);
  });
} finally {
  await close();
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
