// The browser build on the online service, in headless Chromium against a
// real quovana-server on 127.0.0.1: ?service=URL plays a short bot game
// whose replay goes to the service, its row shows on the service's board
// page once verified, and ?replay=URL (the page's "watch") plays it back on
// the replay screen with whose game it is, the high-score screen after it.
//   node service-test.mjs SITE_DIR SERVER_PROGRAM GAME_PROGRAM
// CHROMIUM names the browser (default /usr/bin/chromium).

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serveSite } from './site-server.mjs';

const [site, serverProgram, gameProgram] = process.argv.slice(2).map((p) => path.resolve(p));
import { sleep, waitForLine } from './waiting.mjs';
const failures = [];
function check(ok, what) {
  console.log(`service-test: ${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// The site, served as a static server serves it.
const siteServer = await serveSite(site);
const origin = siteServer.origin;

// The service, letting the page's origin call it.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quovana-service-test-'));
const service = spawn(serverProgram, ['--listen', '127.0.0.1:0', '--port-file', `${work}/port`, '--db',
  `${work}/service.db`, '--verifier', gameProgram, '--workers', '1', '--rate-address', '0', '--rate-token', '0',
  '--board-cache', '0', '--cors-origin', origin, '--web-url', `${origin}/`], { stdio: ['ignore', 'ignore', 'inherit'] });
let port = 0;
for (let i = 0; i < 500 && !port; i++) {
  if (fs.existsSync(`${work}/port`)) port = Number(fs.readFileSync(`${work}/port`, 'utf8'));
  if (!port) await sleep(20);
}
const api = `http://127.0.0.1:${port}`;

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=960,640'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true, args });

async function openPage(query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 640 });
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push(`pageerror: ${error}`));
  await page.goto(`${origin}/?${query}`);
  return { page, lines };
}
async function getJson(url) {
  const response = await fetch(url);
  return response.ok ? response.json() : null;
}

try {
  check(port > 0, `the service listens on 127.0.0.1:${port}`);
  // A short bot game on the service.
  const game = await openPage(`service=${encodeURIComponent(api)}&autoplay&give-up&seed=9`);
  const sent = await waitForLine(game.lines, /Score (\d+) sent: submission ([A-Za-z0-9_-]+)/, 150);
  check(!!sent, `the game's replay was sent to the service${sent ? ` (score ${sent[1]}, ${sent[2]})` : ''}`);
  if (!sent) console.log(game.lines.slice(-15).join('\n'));
  await game.page.close();
  if (sent) {
    const [, score, submission] = sent;
    let state = null;
    for (let i = 0; i < 300; i++) {
      state = await getJson(`${api}/v1/submissions/${submission}`);
      if (state && state.state !== 'pending') break;
      await sleep(200);
    }
    check(state && state.state === 'verified',
      `the service verified the browser's game (${state ? state.state : 'no answer'}${state && state.reason ? ': ' + state.reason : ''})`);
    const board = await (await fetch(`${api}/`)).text();
    const shown = Number(score).toLocaleString('en-US');
    check(board.includes(shown), `the service's board page shows its row (${shown})`);
    const player = state ? await getJson(`${api}/v1/players/${state.player}`) : null;
    // Watching it through ?replay=URL, as the score page's "watch" link does.
    const watch = await openPage(`replay=${encodeURIComponent(`${api}/v1/replays/${submission}`)}`);
    const played = await waitForLine(watch.lines, /^replay: (.*)$/, 150);
    // The watch plays the recorded game to its recorded end, however slowly
    // the page goes (the service re-simulated the same replay to its score).
    const same = !!played && played[1].startsWith('played back as recorded');
    if (played && !same) {
      const kept = path.join(os.tmpdir(), `quovana-watched-${submission}.qovr`);
      fs.writeFileSync(kept, Buffer.from(await (await fetch(`${api}/v1/replays/${submission}`)).arrayBuffer()));
      console.log(`service-test: the replay kept at ${kept}; the page logged:\n${watch.lines.slice(-10).join('\n')}`);
    }
    check(same, `?replay=URL plays it back to its recorded end (${played ? played[1] : 'nothing'})`);
    // As a replay chosen on the high-score screen: that screen follows it.
    let scene = '';
    for (let i = 0; i < 100 && !scene.includes('Highscores'); i++) {
      scene = await watch.page.evaluate(() => Module.ccall('quovana_scene_name', 'string', [], []));
      await sleep(100);
    }
    check(scene.includes('Highscores'), `the high-score screen comes after it (${scene})`);
    const named = await watch.page.evaluate(() => Module.arguments.join(' '));
    check(player && named.includes(`--replay-player ${player.name}`), `the replay screen is told whose game it is (${player && player.name})`);
    await watch.page.close();
  }
} finally {
  await browser.close();
  siteServer.close();
  service.kill('SIGTERM');
}
console.log(`service-test: ${failures.length ? `${failures.length} failed` : 'all passed'}`);
process.exit(failures.length ? 1 : 0);
