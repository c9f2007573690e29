// Watches replays of the corpus in the page (?replay=URL, as the service's
// "watch" link opens one) in headless Chromium, again and again, and
// compares each watch's end (score, tags, chain, positions, frames) with the
// recording's: a watch must play the recorded game whatever the page's frame
// rate. Runs plain, under 4x CPU throttling (the DevTools protocol's
// Emulation.setCPUThrottlingRate) and beside busy processes, and counts how
// often the end differs.
//   node watch-test.mjs SITE_DIR [--runs N] [--replay NAME] [--fast] [--parallel P]
//                       [--throttle RATE] [--load K] [--slow-music MS] [--fail]
// --runs: watches per condition (default 4); --replay: a corpus game
// (default short); --fast: watched at 4x (Right or D, as a player does);
// --parallel: pages at once, each in a browser of its own (default 2);
// --throttle: only that throttled condition (0: plain only); --load: K busy
// processes beside every watch (bounded: they end with the run);
// --slow-music: each music layer answered MS later (a slow connection); --fail:
// exit 1 on any watch that ends differently (else the counts are said).
// CHROMIUM names the browser (default /usr/bin/chromium).

import { fork } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { corpus, serveSite } from './site-server.mjs';

if (process.argv[2] === '--spin') {
  // A busy process for --load: spins until its parent goes, or for at most 15 minutes.
  const end = Date.now() + 15 * 60 * 1000;
  const parent = process.ppid;
  for (let i = 0; Date.now() < end; i++) {
    if (i % 1e6 === 0) {
      try { process.kill(parent, 0); } catch { break; }
    }
  }
  process.exit(0);
}

const argv = process.argv.slice(2);
const site = path.resolve(argv[0] || 'build-web/site');
const option = (name, fallback) => {
  const i = argv.indexOf(`--${name}`);
  return i > 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
};
const runs = Number(option('runs', 4));
const replayName = option('replay', 'short');
const fast = argv.includes('--fast');
const parallel = Math.max(1, Number(option('parallel', 2)));
const throttleOnly = option('throttle', null);
const load = Number(option('load', 0));
const musicDelayMs = Number(option('slow-music', 0));
const failOnDiffer = argv.includes('--fail');
import { sleep } from './waiting.mjs';

// The site and the corpus beside it.
if (!/^[a-z0-9-]+$/.test(replayName) || !fs.existsSync(path.join(corpus, `${replayName}.qovr`))) {
  console.log(`watch-test: no corpus game ${replayName}`);
  process.exit(2);
}
const served = await serveSite(site);
served.musicDelayMs = musicDelayMs;
const origin = served.origin;

const chromeArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=960,640'];
if (process.getuid?.() === 0) chromeArgs.push('--no-sandbox');

// The longest a watch may take: the game's length (at 1x, or a quarter of
// it at 4x) many times over, for a slow page.
const recordedSeconds = { short: 28, 'jittery-touches': 360, 'track-change': 540, long: 1980 }[replayName] ?? 600;
const watchLimit = 120 + 6 * recordedSeconds / (fast ? 4 : 1);

// One watch in a browser of its own; what its playback said at its end.
async function watchOnce(throttle) {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args: chromeArgs });
  const lines = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 960, height: 640 });
    page.on('console', (message) => lines.push(message.text()));
    page.on('pageerror', (error) => lines.push(`pageerror: ${error}`));
    if (throttle > 1) {
      const client = await page.createCDPSession();
      await client.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    }
    const started = Date.now();
    await page.goto(`${origin}/?replay=${encodeURIComponent(`/corpus/${replayName}.qovr`)}&log-level=warn`);
    if (fast) {
      // Once the playback is on stage: D plays it four times as fast.
      const end = Date.now() + 120000;
      while (Date.now() < end) {
        const scene = await page.evaluate(() => (window.Module && Module.calledRun
          ? Module.ccall('quovana_scene_name', 'string', [], []) : '')).catch(() => '');
        if (scene.includes('GameScene')) break;
        await sleep(100);
      }
      await page.keyboard.press('KeyD');
    }
    const end = Date.now() + watchLimit * 1000;
    let said = null;
    while (!said && Date.now() < end) {
      said = lines.find((line) => line.startsWith('replay: '));
      if (!said) await sleep(200);
    }
    const seconds = (Date.now() - started) / 1000;
    const trouble = lines.filter((line) => /^quovana: |^pageerror|^E\//.test(line));
    return { said: said ? said.slice('replay: '.length) : `no end within ${Math.round(watchLimit)} s`, seconds, trouble };
  } finally {
    await browser.close();
  }
}

// The busy processes beside the watches (none by default).
const spinners = [];
for (let i = 0; i < load; i++) spinners.push(fork(new URL(import.meta.url).pathname, ['--spin'], { stdio: 'ignore' }));

const conditions = throttleOnly === null ? [1, 4] : [Number(throttleOnly) || 1];
let differed = 0;
const tallies = [];
try {
  for (const throttle of conditions) {
    const ends = [];
    let next = 0;
    const worker = async () => {
      while (next < runs) {
        const run = ++next;
        const got = await watchOnce(throttle);
        const same = got.said.startsWith('played back as recorded');
        ends.push(same);
        console.log(`watch-test: ${same ? 'same' : 'DIFFERS'} ${replayName}${fast ? ' 4x' : ''}, CPU ${throttle}x` +
          `${load ? `, ${load} busy` : ''}${musicDelayMs ? `, music ${musicDelayMs} ms late` : ''}, run ${run}: ${got.said} (${got.seconds.toFixed(0)} s)` +
          `${got.trouble.length ? ' | ' + got.trouble.slice(0, 3).join(' | ') : ''}`);
      }
    };
    await Promise.all(Array.from({ length: Math.min(parallel, runs) }, worker));
    const bad = ends.filter((same) => !same).length;
    differed += bad;
    tallies.push(`CPU ${throttle}x: ${bad} of ${ends.length} differed`);
  }
} finally {
  for (const spinner of spinners) spinner.kill();
  served.close();
}
console.log(`watch-test: ${replayName}${fast ? ' at 4x' : ''}${load ? `, ${load} busy processes` : ''}` +
  `${musicDelayMs ? `, music ${musicDelayMs} ms late` : ''}: ${tallies.join('; ')}`);
process.exit(failOnDiffer && differed ? 1 : 0);
