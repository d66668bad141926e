// Headless Chromium driven through the DevTools protocol, and a small HTTP
// server for the web build: what the browser test and the web benchmark share.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import CDP from 'chrome-remote-interface';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The flags a machine without a GPU needs for WebGL 2 (software, SwiftShader).
const chromiumFlags = [
  '--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
  '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
  '--disable-renderer-backgrounding', '--disable-background-timer-throttling', '--mute-audio',
];

// Starts Chromium with a fresh profile (so IndexedDB starts empty) and connects
// to its page. Resolves to { client, close }.
export async function launch({ binary = process.env.CHROMIUM || 'chromium' } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'topcorner-chromium-'));
  const child = spawn(binary, [...chromiumFlags, `--user-data-dir=${profile}`, '--remote-debugging-port=0',
    'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`chromium did not start:\n${text}`)), 30000);
    child.stderr.on('data', (chunk) => {
      text += chunk;
      const m = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    });
    child.on('exit', (code) => reject(new Error(`chromium exited (${code}):\n${text}`)));
  });
  child.stderr.resume();
  const targets = await CDP.List({ port });
  const page = targets.find((t) => t.type === 'page');
  const client = await CDP({ port, target: page });
  const close = async () => {
    await client.close().catch(() => {});
    child.kill('SIGTERM');
    await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.on('exit', resolve)));
    // Its helpers may still be writing into the profile for a moment.
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  };
  return { client, close };
}

// Collects the page's console: every line, and the --events trace's JSON lines
// parsed. waitFor(test, ms) resolves with the first line (old or new) passing.
export class Console {
  constructor(client) {
    this.lines = [];
    this.events = [];
    this.waiters = [];
    client.Runtime.consoleAPICalled(({ args, timestamp }) => {
      const text = args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      this.add(text, timestamp);
    });
    client.Runtime.exceptionThrown(({ exceptionDetails }) => {
      const e = exceptionDetails.exception;
      this.add(`[page error] ${e ? e.description : exceptionDetails.text}`, Date.now());
    });
  }

  add(text, timestamp) {
    const line = { text, timestamp };
    this.lines.push(line);
    if (text.startsWith('{"frame"')) {
      try {
        line.event = JSON.parse(text);
        this.events.push(line.event);
      } catch {
        // not a trace line after all
      }
    }
    this.waiters = this.waiters.filter((w) => !(w.test(line) && (w.resolve(line), true)));
  }

  // Forgets what came so far (a reload starts a new page).
  clear() {
    this.lines = [];
    this.events = [];
  }

  waitFor(test, ms, what) {
    const found = this.lines.find(test);
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const waiter = { test, resolve: (line) => { clearTimeout(waiter.timer); resolve(line); } };
      waiter.timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`no ${what} within ${ms} ms; the page said:\n` +
          this.lines.slice(-40).map((l) => `  ${l.text}`).join('\n')));
      }, ms);
      this.waiters.push(waiter);
    });
  }

  waitForEvent(name, ms, test = () => true, since = 0) {
    return this.waitFor((l) => l.event && l.event.name === name && l.event.frame >= since && test(l.event), ms,
      `${name} event`);
  }
}

// Opens the page at a phone's size with touch, or a desktop's with the mouse.
export async function openPage(client, url, { width, height, scale = 1, mobile = true }) {
  await client.Page.enable();
  await client.Runtime.enable();
  await client.Emulation.setDeviceMetricsOverride({ width, height, deviceScaleFactor: scale, mobile });
  await client.Emulation.setTouchEmulationEnabled({ enabled: mobile, maxTouchPoints: mobile ? 5 : 1 });
  await client.Page.navigate({ url });
}

// A finger from (x0, y0) to (x1, y1) in CSS pixels from the top left, over
// `ms`, one move a display frame.
export async function swipe(client, [x0, y0], [x1, y1], ms = 250) {
  const point = (x, y) => [{ x, y, radiusX: 8, radiusY: 8, force: 1, id: 1 }];
  await client.Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: point(x0, y0) });
  const steps = Math.max(2, Math.round(ms / 16));
  for (let i = 1; i <= steps; i++) {
    await sleep(ms / steps);
    const t = i / steps;
    await client.Input.dispatchTouchEvent({ type: 'touchMove', touchPoints: point(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t) });
  }
  await sleep(16);
  await client.Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
}
