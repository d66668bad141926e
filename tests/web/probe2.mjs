import { launch, Console, openPage, sleep } from './chromium.mjs';
const { client, close } = await launch();
const page = new Console(client);
await client.Debugger.enable();
const stacks = [];
client.Debugger.paused((p) => { stacks.push(p.callFrames.map(f => f.functionName).slice(0, 14).join(' < ')); client.Debugger.resume(); });
await openPage(client, 'http://127.0.0.1:8741/index.html?scene=Practice', { width: 412, height: 915, scale: 1, mobile: true });
await sleep(8000);
for (let i = 0; i < 4; i++) { await client.Debugger.pause(); await sleep(1500); }
console.log(stacks.join('\n\n'));
await close();
