// Web figures: the compressed download, page load to first frame, and frames a
// second in headless Chromium (software WebGL) at a phone's and a desktop's size.
//   node tests/web/bench.mjs http://127.0.0.1:PORT/ [build-web]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { Console, launch, openPage, sleep } from './chromium.mjs';

const [base, dir = 'build-web'] = process.argv.slice(2);
let gzip = 0;
let brotli = 0;
for (const f of ['topcorner.wasm', 'topcorner.js', 'topcorner.data', 'index.html']) {
  const bytes = readFileSync(join(dir, f));
  const g = gzipSync(bytes, { level: 9 }).length;
  const b = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  gzip += g;
  brotli += b;
  console.log(`${f}: ${bytes.length} bytes, gzip ${g}, brotli ${b}`);
}
console.log(`download: gzip ${(gzip / 1e6).toFixed(2)} MB, brotli ${(brotli / 1e6).toFixed(2)} MB`);

for (const [width, height] of [[412, 915], [1280, 720]]) {
  const { client, close } = await launch();
  const page = new Console(client);
  await openPage(client, `${base}index.html?scene=Practice`, { width, height, scale: 1, mobile: width < height });
  const first = await page.waitFor((l) => l.text.includes('First frame drawn'), 60000, 'first frame');
  const origin = (await client.Runtime.evaluate({ expression: 'performance.timeOrigin', returnByValue: true })).result.value;
  await sleep(2000);
  const { result } = await client.Runtime.evaluate({
    expression: `new Promise((resolve) => { let n = 0; const t0 = performance.now();
      const tick = () => { n++; if (performance.now() - t0 < 5000) requestAnimationFrame(tick);
        else resolve(n / ((performance.now() - t0) / 1000)); }; requestAnimationFrame(tick); })`,
    awaitPromise: true,
    returnByValue: true,
  });
  console.log(`${width}x${height}: first frame ${Math.round(first.timestamp - origin)} ms after the page began loading, ` +
    `${result.value.toFixed(1)} frames a second`);
  await close();
}
