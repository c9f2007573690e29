// Plays the browser build in headless Chromium as a player would, and
// checks what the page promises: it loads, reaches the menus, takes touch
// (several fingers at once) and keys, plays on with the bot, logs no
// errors, keeps the data, a high score among it, across a reload, and plays
// the desktop's recorded games back to the same end.
// Prints the figures it measured, the start split at its first frame.
//   node browser-test.mjs SITE_DIR [SCREENSHOT_DIR]
// CHROMIUM names the browser (default /usr/bin/chromium);
// QUOVANA_WEB_TEST_PLAY_SECONDS the bot's play time (default 60).

import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';
import { corpus, serveSite } from './site-server.mjs';

const site = path.resolve(process.argv[2] || 'build-web/site');
const shots = process.argv[3] ? path.resolve(process.argv[3]) : null;
const playSeconds = Number(process.env.QUOVANA_WEB_TEST_PLAY_SECONDS || 60);
import { sleep, waitForLine } from './waiting.mjs';

const failures = [];
let passed = 0;
function check(ok, what) {
  if (ok) {
    passed++;
    console.log(`web-test: ok   ${what}`);
  } else {
    failures.push(what);
    console.log(`web-test: FAIL ${what}`);
  }
}

// The site, counting what it sends, with the corpus beside it.
const served = await serveSite(site);
const origin = served.origin;

// Chromium refuses to run as root with its sandbox.
// The page 48 pixels wider than the game: the fullscreen button's column
// beside it, the game at 960 x 640 from the page's top left corner.
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=1008,640'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true, args });
const errors = [];

// The page, a devtools session for its touches, and the lines it logs.
async function openPage(context = browser) {
  const page = await context.newPage();
  await page.setViewport({ width: 1008, height: 640, hasTouch: true });
  const lines = [];
  page.on('console', (message) => {
    lines.push(message.text());
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  const client = await page.createCDPSession();
  return { page, client, lines };
}

async function sceneOf(page) {
  return page.evaluate(() => (window.Module && Module.calledRun
    ? Module.ccall('quovana_scene_name', 'string', [], []) : ''));
}
// Waits for the scene on screen to hold a class of that name; the names seen on the way go to `seen`.
async function waitForScene(page, name, seconds, seen = []) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const scene = await sceneOf(page);
    if (scene && seen[seen.length - 1] !== scene) seen.push(scene);
    if (scene.includes(name)) return true;
    if (Date.now() > end) return false;
    await sleep(50);
  }
}

// Touches in CSS pixels of the game at 960 x 640 (its 480 x 320 view at 2x);
// [x, y] or [x, y, id] (default ids 1, 2, ... by place).
async function touch(client, type, points) {
  await client.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, y, id], i) => ({ x, y, id: id ?? i + 1 })) });
}
async function tap(client, x, y) {
  await touch(client, 'touchStart', [[x, y]]);
  await sleep(50);
  await touch(client, 'touchEnd', []);
}
// Menus ignore touches while they slide in: tap again until the screen changes.
async function tapFor(page, client, x, y, scene, tries = 8) {
  for (let i = 0; i < tries; i++) {
    await tap(client, x, y);
    if (await waitForScene(page, scene, 2.5)) return true;
  }
  return false;
}
async function drag(client, from, to, steps = 12) {
  await touch(client, 'touchStart', [from]);
  for (let i = 1; i <= steps; i++) {
    await sleep(30);
    await touch(client, 'touchMove', [[from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps]]);
  }
  await sleep(30);
  await touch(client, 'touchEnd', []);
}

async function screenshot(page, name) {
  const data = await page.screenshot({ type: 'png' });
  if (shots) fs.writeFileSync(path.join(shots, `${name}.png`), data);
  return PNG.sync.read(Buffer.from(data));
}
// The share of bright pixels in a box (x, y, w, h in page pixels).
function brightShare(png, x, y, w, h) {
  let bright = 0;
  for (let j = y; j < y + h; j++) {
    for (let i = x; i < x + w; i++) {
      const k = (j * png.width + i) * 4;
      if (png.data[k] + png.data[k + 1] + png.data[k + 2] > 3 * 150) bright++;
    }
  }
  return bright / (w * h);
}

// The texts of the labels on screen, one a line.
async function stageTexts(page) {
  return page.evaluate(() => (window.Module && Module.calledRun
    ? Module.ccall('quovana_stage_texts', 'string', [], []) : '')).then((t) => t.split('\n'));
}
const withCommas = (digits) => digits.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
// The digits grouped as any of the game's languages writes them: a comma,
// a period (German, Italian, Spanish) or a no-break space (French).
const groupedAnyWay = (digits) => [',', '.', '\u00a0'].map((sep) => digits.replace(/\B(?=(\d{3})+(?!\d))/g, sep));

// The page's own marks of its start (ms from opening it): the loader, the
// code and the assets downloaded, the storage read, all ready, main() done,
// the first frame.
async function startMarks(page) {
  return page.evaluate(() => {
    const marks = {};
    for (const entry of performance.getEntriesByType('resource')) {
      const name = entry.name.split('/').pop().replace(/\?.*$/, '');
      if (/^quovana\.(js|wasm|data)$/.test(name)) marks[name] = Math.round(entry.responseEnd);
    }
    for (const entry of performance.getEntriesByType('mark')) marks[entry.name.replace(/^quovana-/, '')] = Math.round(entry.startTime);
    return marks;
  });
}
// Waits for a scene of that name; the page's time (ms from opening it) when it was seen.
async function pageTimeOfScene(page, name, seconds) {
  return page.waitForFunction((n) => window.Module && Module.calledRun &&
    Module.ccall('quovana_scene_name', 'string', [], []).includes(n) && performance.now(),
  { polling: 20, timeout: seconds * 1000 }, name).then((h) => h.jsonValue()).catch(() => null);
}
const describeMarks = (m) => `the loader ${m['quovana.js']} ms, the code ${m['quovana.wasm']} ms and the assets ` +
  `${m['quovana.data']} ms downloaded, the storage read at ${m['storage-read']} ms, ready ${m.ready} ms, ` +
  `main() done ${m.started} ms, the first frame ${m['first-frame']} ms`;

async function readData(page, file) {
  return page.evaluate((name) => {
    try { return FS.readFile('/data/' + name, { encoding: 'utf8' }); } catch (e) { return null; }
  }, file);
}
const settingValue = (xml, key) => (xml && (xml.match(new RegExp(`key="${key}">([^<]*)<`)) || [])[1]);
const unlockedCount = (xml) => (xml ? (xml.match(/unlocked="true"/g) || []).length : 0);
// Waits until the page has copied its data folder to IndexedDB.
async function waitForStorage(page) {
  await page.waitForFunction(() => window.Module && Module.quovanaStorageIdle && Module.quovanaStorageIdle(),
    { timeout: 10000 }).catch(() => {});
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

try {
  // First visit: splash, language screen, menus by touch. The game logs at
  // debug level here (touch sets among it).
  let { page, client, lines } = await openPage();
  const firstLines = lines;
  await page.goto(`${origin}/?log-level=debug`);
  const seen = [];
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.ccall('quovana_scene_name', 'string', [], []) !== '',
    { polling: 20, timeout: 30000 });
  const languageShown = await waitForScene(page, 'LanguageScene', 30, seen);
  check(seen.some((s) => s.includes('SplashScene')) && languageShown, 'the splash, then the language screen');
  const firstMarks = await startMarks(page);
  // The loading bar's last words count both downloads, the code and the assets.
  const mib = (bytes) => Math.round(bytes / 1048576 * 10) / 10;
  const bothSizes = mib(fs.statSync(path.join(site, 'quovana.wasm')).size + fs.statSync(path.join(site, 'quovana.data')).size);
  const lastStatus = await page.evaluate(() => document.getElementById('status').textContent);
  check(lastStatus === `Loading… ${bothSizes} of ${bothSizes} MB`, `the loading bar counted the code and the assets ("${lastStatus}", ${bothSizes} MB in all)`);
  const toLanguage = await page.evaluate(() => Math.round(performance.now()));
  check(await tapFor(page, client, 150, 110, 'MainMenuScene'), 'English chosen by touch (the British flag): the main menu');

  // The music volume, changed by dragging its slider's thumb.
  check(await tapFor(page, client, 640, 300, 'OptionsScene'), 'the options screen');
  await sleep(800);
  await drag(client, [680, 280], [420, 280]);
  await sleep(300);
  check(await tapFor(page, client, 640, 560, 'MainMenuScene'), 'back to the main menu');
  await waitForStorage(page);
  const volume = settingValue(await readData(page, 'settings.xml'), 'BGMVol');
  check(volume !== undefined && Number(volume) < 0.85 && Number(volume) > 0.2, `the music volume moved (${volume})`);

  // A game: past the tutorial, launch with a double tap, drag the Blaster.
  await tapFor(page, client, 320, 300, 'TutorialScene');
  for (let i = 0; i < 6 && !(await waitForScene(page, 'GameScene', 1.5)); i++) await page.keyboard.press('Enter');
  check(await waitForScene(page, 'GameScene', 10), 'a game started');
  await sleep(1500);
  const before = await screenshot(page, 'game-start');
  await tap(client, 480, 470);
  await sleep(90);
  await tap(client, 480, 470);
  await sleep(400);
  await drag(client, [480, 480], [230, 480], 20);
  await sleep(500);
  const after = await screenshot(page, 'game-dragged');
  const blasterLeft = brightShare(after, 170, 440, 120, 70);
  const blasterWasLeft = brightShare(before, 170, 440, 120, 70);
  check(blasterLeft > 0.04 && blasterLeft > 2 * blasterWasLeft,
    `the Blaster followed the drag (bright share at the left ${blasterWasLeft.toFixed(3)} -> ${blasterLeft.toFixed(3)})`);
  check(brightShare(after, 420, 520, 120, 70) > 0.03, 'the score is drawn under the Blaster');

  // Two fingers at once, one on the Blaster: the game gets them as one set
  // (the window logs each set at debug level) and the Blaster follows the
  // set's first. Then the first lifts while the second stays down and moves
  // on with its own id.
  firstLines.length = 0;
  await touch(client, 'touchStart', [[230, 480, 1], [800, 200, 2]]);
  for (let i = 1; i <= 10; i++) {
    await sleep(30);
    await touch(client, 'touchMove', [[230 + 17 * i, 480, 1], [800 - 5 * i, 200, 2]]);
  }
  await sleep(300);
  const twoFingers = await screenshot(page, 'game-two-fingers');
  await touch(client, 'touchEnd', [[400, 480, 1]]);
  await sleep(30);
  await touch(client, 'touchMove', [[700, 220, 2]]);
  await sleep(30);
  await touch(client, 'touchEnd', []);
  await sleep(200);
  const sets = firstLines.filter((l) => l.includes('Touches ')).map((l) => l.replace(/^.*Touches /, ''));
  const expected = ['began: 2 (ids 1 2)', 'moved: 2 (ids 1 2)', 'ended: 1 (ids 1)', 'moved: 1 (ids 2)', 'ended: 1 (ids 2)'];
  let found = 0;
  for (const set of sets) if (set === expected[found]) found++;
  const inOrder = found === expected.length;
  check(inOrder && sets.filter((x) => x.startsWith('began')).length === 1,
    `two fingers at once come as one set of two, ids kept while they move and when one lifts (${[...new Set(sets)].join('; ')})`);
  const blasterMid = brightShare(twoFingers, 340, 440, 120, 70);
  check(blasterMid > 0.04, `the Blaster followed the first finger of the set (bright share in the middle ${blasterMid.toFixed(3)})`);

  // Pause and resume from the keyboard: the pause box's bright Resume
  // button comes and goes, and the picture moves again.
  const resumeButton = (png) => brightShare(png, 350, 215, 260, 50);
  await page.keyboard.press('Escape');
  await sleep(700);
  const paused = await screenshot(page, 'paused');
  check(resumeButton(paused) > 0.4, `Escape pauses the game (the Resume button: ${resumeButton(paused).toFixed(2)})`);
  await page.keyboard.press('Escape');
  await sleep(1500);
  const resumed = await screenshot(page, 'resumed');
  await sleep(300);
  const resumedLater = await screenshot(page, 'resumed-later');
  check(resumeButton(resumed) < 0.4 && Buffer.compare(resumed.data, resumedLater.data) !== 0,
    `Escape again resumes it (the Resume button: ${resumeButton(resumed).toFixed(2)}; the picture moves)`);

  // The tab hidden (as the browser says it when another tab comes to the
  // front): the game goes to the background and pauses at once.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(300);
  await setHidden(false);
  await sleep(700);
  const back = await screenshot(page, 'back-from-hidden');
  check(resumeButton(back) > 0.4, `a hidden tab pauses the game (the Resume button: ${resumeButton(back).toFixed(2)})`);
  await page.close();

  // The bot plays. The language given in the address, the splash fades
  // straight into the main menu: the start as the aim for it counts it.
  ({ page, client } = await openPage());
  served.bytesSent = 0;
  const requestsBefore = served.requests.length;
  await page.goto(`${origin}/?autoplay&seed=7&language=en`);
  const toMenu = await pageTimeOfScene(page, 'MainMenuScene', 30);
  check(toMenu !== null, 'the main menu on a later visit');
  const laterMarks = await startMarks(page);
  const bytesToMenu = served.bytesSent;
  const startRequests = served.requests.slice(requestsBefore).filter((r) => /quovana\.(js|wasm|data)$/.test(r));
  check(startRequests.length === 3, `each of the page's files is fetched once, the preloads used (${startRequests.join(', ')})`);
  check(await waitForScene(page, 'GameScene', 30), 'the bot started a game');
  await page.evaluate(() => { Module.quovanaFrameTimes.length = 0; });
  await sleep(playSeconds * 1000);
  const frameTimes = await page.evaluate(() => Module.quovanaFrameTimes.slice());
  const playing = await sceneOf(page);
  check(/GameScene|GameOverScene/.test(playing), `still playing after ${playSeconds} s (${playing})`);
  await screenshot(page, 'bot');
  check(served.requests.some((r) => /^200 \/music\/T\d+_Layer\d+\.ogg$/.test(r)), 'music layers fetched as the game asked for them');
  await page.close();

  // A short game to its end: the bot launches and then lets the ball fall
  // and the shots land. Its score goes into the table and the stored file.
  ({ page, client, lines } = await openPage());
  const shortStarted = Date.now();
  await page.goto(`${origin}/?autoplay&give-up&seed=7`);
  const ended = await waitForLine(lines, /^autoplay: seed=\d+ frames=\d+ playtime=([\d.]+) score=(\d+) /, 180);
  const shortSeconds = Math.round((Date.now() - shortStarted) / 1000);
  const score = ended ? ended[2] : '';
  check(ended !== null && Number(score) > 0, `a short game ended with a score (${score || 'none'}, ${ended ? ended[1] : '?'} s of play, ${shortSeconds} s in all)`);
  const overTexts = (await waitForScene(page, 'GameOverScene', 5)) ? await stageTexts(page) : [];
  check(score !== '' && overTexts.some((t) => groupedAnyWay(score).some((g) => t.endsWith(' ' + g))),
    `the game-over screen shows the score (${overTexts.filter((t) => /\d/.test(t)).join(' / ')})`);
  await waitForStorage(page);
  const service = await readData(page, 'service.xml');
  const settings = await readData(page, 'settings.xml');
  const achievements = unlockedCount(service);
  check(settings !== null, 'the settings are kept');
  check(score !== '' && settingValue(settings, 'HS1') === score, `the score is the stored table's best (HS1 ${settingValue(settings, 'HS1')})`);
  // The game's replay, for the desktop build to play back (scripts/web-test
  // hands it over when QUOVANA_WEB_TEST_REPLAYS names a folder).
  const replays = await page.evaluate(() => {
    try {
      return FS.readdir('/data/replays').filter((n) => n.endsWith('.qovr'))
        .map((n) => [n, Array.from(FS.readFile('/data/replays/' + n))]);
    } catch (e) { return []; }
  });
  check(replays.length === 1, `the game left its replay (${replays.map(([n]) => n).join(', ') || 'none'})`);
  if (process.env.QUOVANA_WEB_TEST_REPLAYS)
    for (const [name, bytes] of replays) fs.writeFileSync(path.join(process.env.QUOVANA_WEB_TEST_REPLAYS, name), Buffer.from(bytes));
  await page.close();

  // Everything kept survives the reload; the high score is shown on its
  // screen, opened by touch from the main menu.
  ({ page, client } = await openPage());
  await page.goto(`${origin}/`);
  check(await waitForScene(page, 'LanguageScene', 30) && await tapFor(page, client, 150, 110, 'MainMenuScene'),
    'after the reload: the language screen, English chosen by touch, the main menu');
  const settingsAfter = await readData(page, 'settings.xml');
  check(settingValue(settingsAfter, 'BGMVol') === volume, `the music volume survived the reload (${settingValue(settingsAfter, 'BGMVol')})`);
  const scoreTable = (xml) => (xml ? xml.match(/key="HS\d+">[^<]*</g) || [] : []).join();
  check(scoreTable(settingsAfter) === scoreTable(settings) && settingValue(settingsAfter, 'HS1') === score,
    `the stored high-score table survived the reload (best ${settingValue(settingsAfter, 'HS1')})`);
  check(await readData(page, 'service.xml') === service, `the local service's data (${achievements} achievements) survived the reload`);
  const scoresOpened = await tapFor(page, client, 320, 400, 'HighscoresScene');
  await sleep(500);
  const rows = scoresOpened ? (await stageTexts(page)).filter((t) => /^\d\. /.test(t)) : [];
  const scoresShot = await screenshot(page, 'high-scores');
  // Drawn too: the first row's band holds more light text than the fifth's ("5. —", an empty place).
  const ink = (png, y) => brightShare(png, 330, y, 300, 44);
  check(rows[0] === `1. ${withCommas(score)}` && ink(scoresShot, 138) > 1.5 * ink(scoresShot, 458),
    `after the reload the high-score screen shows the score in its first row (${rows.join(' / ')}; light ${ink(scoresShot, 138).toFixed(3)} vs ${ink(scoresShot, 458).toFixed(3)} in the fifth)`);
  check(await tapFor(page, client, 480, 600, 'MainMenuScene'), 'a touch on the high-score screen goes back to the main menu');

  // A reload straight after a flush: the browser's storage holds the old
  // file or the new one, whole.
  await tapFor(page, client, 640, 300, 'OptionsScene');
  await sleep(800);
  await drag(client, [420, 280], [600, 280], 4);
  await tap(client, 640, 560);
  await page.reload();
  await waitForScene(page, 'LanguageScene', 30);
  const torn = await readData(page, 'settings.xml');
  const tornVolume = settingValue(torn, 'BGMVol');
  check(torn !== null && torn.trimEnd().endsWith('</settings>') && tornVolume !== undefined && tornVolume !== '',
    `a reload during a write leaves a whole settings file (music volume ${tornVolume})`);
  await page.close();

  // The page around the game. The fullscreen button never covers the game,
  // whatever the window's shape; a phone held upright is asked to turn.
  ({ page, client, lines } = await openPage());
  await page.goto(`${origin}/?language=en`);
  await waitForScene(page, 'MainMenuScene', 30);
  const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  for (const [width, height] of [[960, 640], [390, 260], [1280, 640], [800, 800], [1024, 700]]) {
    await page.setViewport({ width, height, hasTouch: true });
    await sleep(300);
    const [game, button] = await page.evaluate(() => ['canvas', 'fullscreen'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    }));
    const share = (game.width * game.height) / (Math.min(width, 1.5 * height) * Math.min(height, width / 1.5));
    check(!overlaps(game, button) && share > 0.8,
      `at ${width}x${height} the fullscreen button is off the game (game ${Math.round(game.width)}x${Math.round(game.height)}, ${Math.round(100 * share)} % of the largest 3:2; button at ${Math.round(button.left)},${Math.round(button.top)})`);
  }
  await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
  await sleep(500);
  const turnShown = await page.evaluate(() => {
    const box = document.getElementById('turn');
    return getComputedStyle(box).display !== 'none' ? box.textContent : '';
  });
  await screenshot(page, 'portrait-phone');
  await page.setViewport({ width: 1008, height: 640, hasTouch: true });
  await sleep(500);
  const turnGone = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none');
  check(/Turn your phone/.test(turnShown) && turnGone, `a phone held upright is asked to turn ("${turnShown}"), and the game comes back in landscape`);

  // A volume set on the options screen, the tab then hidden and closed
  // there (how a browser game is quit): kept.
  const thumbX = (v) => 280 + 400 * v;  // the music slider's thumb, page pixels
  const volumeBefore = Number(settingValue(await readData(page, 'settings.xml'), 'BGMVol') ?? 1);
  const volumeWanted = volumeBefore > 0.5 ? 0.2 : 0.8;
  check(await tapFor(page, client, 640, 300, 'OptionsScene'), 'the options screen, to close the tab on');
  await sleep(800);
  await drag(client, [thumbX(volumeBefore), 280], [thumbX(volumeWanted), 280]);
  await sleep(300);
  await setHidden(true);
  await waitForStorage(page);
  await page.close();
  ({ page, client, lines } = await openPage());
  await page.goto(`${origin}/?language=en`);
  await waitForScene(page, 'MainMenuScene', 30);
  const volumeKept = Number(settingValue(await readData(page, 'settings.xml'), 'BGMVol'));
  check(Math.abs(volumeKept - volumeWanted) < 0.1,
    `a volume set just before the tab was hidden and closed on the options screen is kept (${volumeBefore} -> ${volumeKept}, aimed at ${volumeWanted})`);
  await page.close();

  // A download that fails says so, with Retry; Retry then starts the game.
  const errorsBefore = errors.length;  // the blocked requests' own console lines
  for (const file of ['quovana.data', 'quovana.wasm']) {
    ({ page, client, lines } = await openPage());
    await page.setRequestInterception(true);
    let blocking = true;
    page.on('request', (request) => {
      if (blocking && new URL(request.url()).pathname === '/' + file) request.abort();
      else request.continue();
    });
    await page.goto(`${origin}/?language=en`);
    const said = await page.waitForFunction(() => {
      const box = document.getElementById('message');
      return box.style.display === 'flex' && document.getElementById('retry') && box.textContent;
    }, { timeout: 20000 }).then((h) => h.jsonValue()).catch(() => '');
    await screenshot(page, `blocked-${file.replace('.', '-')}`);
    blocking = false;
    // Retry reloads the page: its scene is asked once the new one has loaded.
    if (said) await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 30000 }).catch(() => {}), page.click('#retry')]);
    const recovered = said ? await waitForScene(page, 'MainMenuScene', 30) : false;
    check(/could not be loaded/.test(said) && recovered,
      `${file} blocked: the page says the game could not be loaded, with Retry ("${said.slice(0, 80)}…"), and Retry starts it`);
    await page.close();
  }
  errors.length = errorsBefore;

  // The browser's storage failing under the game. Each copy is started as
  // the game's own flushes start it (a file changed in the data folder,
  // then the page's persist hook).
  const storageState = (p) => p.evaluate(() => Module.quovanaStorageState());
  async function copyNow(p, name) {
    await p.evaluate((n) => { FS.writeFile('/data/' + n, String(Date.now())); Module.quovanaPersist(); }, name);
    return p.waitForFunction(() => Module.quovanaStorageIdle(), { timeout: 20000 }).then(() => storageState(p))
      .catch(async () => `still copying (${await storageState(p)})`);
  }
  const noticeText = (p) => p.evaluate(() => {
    const box = document.getElementById('storage-notice');
    return box.style.display === 'flex' ? box.textContent : '';
  });
  const notKeptLines = (lines) => lines.filter((l) => l.includes("this browser is not keeping the game's data")).length;

  // The quota used up: the copy ends, the page says so once, and the game
  // plays on. In a context of its own: its storage is opened afresh, under
  // the quota set for it.
  const quotaContext = await browser.createBrowserContext();
  ({ page, client, lines } = await openPage(quotaContext));
  await page.goto(`${origin}/?language=en`);
  check(await waitForScene(page, 'MainMenuScene', 30), 'storage: the main menu');
  await client.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
  const quota = await client.send('Storage.getUsageAndQuota', { origin });  // also waits for the override to hold
  check(quota.overrideActive && quota.quota === 1, `storage: the quota overridden (${quota.usage} bytes used of ${quota.quota})`);
  // The page's own view of it, which is what its writes are held to.
  await page.evaluate(() => navigator.storage.estimate());
  await sleep(500);
  const full = await copyNow(page, 'quota-probe');
  await copyNow(page, 'quota-probe-again');
  const fullNotice = await noticeText(page);
  await screenshot(page, 'storage-full');
  check(/^not kept: its storage for this site is full/.test(full) && /not keeping Quovana's scores and settings/.test(fullNotice) &&
    notKeptLines(lines) === 1, `storage full: the copy ends and the page says so once (${full}; "${fullNotice}")`);
  check(await tapFor(page, client, 640, 300, 'OptionsScene') && await tapFor(page, client, 640, 560, 'MainMenuScene'),
    'storage full: the game plays on (the options screen and back)');
  const menuSays = (await stageTexts(page)).filter((t) => t.startsWith('Scores and settings will not be kept'));
  check(menuSays.length === 1 && menuSays[0].includes('full'), `storage full: the main menu says so (${menuSays[0]})`);
  await client.send('Storage.overrideQuotaForOrigin', { origin });
  await quotaContext.close();

  // The site's data cleared mid-session: the database is opened again and
  // what the game holds is written to it, with nothing to tell the player.
  ({ page, client, lines } = await openPage());
  await page.goto(`${origin}/?language=en`);
  await waitForScene(page, 'MainMenuScene', 30);
  const keptSettings = await readData(page, 'settings.xml');
  check(await copyNow(page, 'clear-probe') === 'saved', 'storage: a copy before the clearing is saved');
  await client.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
  await sleep(1500);
  const afterClear = await copyNow(page, 'clear-probe-again');
  // What the browser's database holds now (opened beside the page's own
  // connection; never made here).
  const stored = await page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onupgradeneeded = () => open.transaction.abort();
    open.onsuccess = () => {
      const db = open.result;
      try {
        const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/settings.xml');
        get.onsuccess = () => { resolve(get.result ? new TextDecoder().decode(get.result.contents) : null); db.close(); };
        get.onerror = () => { resolve(null); db.close(); };
      } catch (e) {
        resolve(null);
        db.close();
      }
    };
    open.onerror = () => resolve(null);
  }));
  check(afterClear === 'saved' && stored === keptSettings && await noticeText(page) === '' && notKeptLines(lines) === 0,
    `storage cleared: reopened and written again (${afterClear}; settings.xml ${stored === keptSettings ? 'as the game holds it' : 'missing or different'})`);
  await page.reload();
  await waitForScene(page, 'MainMenuScene', 30);
  check(await readData(page, 'settings.xml') === keptSettings, 'storage cleared: the settings survive a reload after it');
  await page.close();

  // The code arriving well after the storage is read (a slow connection):
  // what was read still reaches the game's data folder, and is kept.
  ({ page, client, lines } = await openPage());
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === '/quovana.wasm') setTimeout(() => request.continue(), 2000);
    else request.continue();
  });
  await page.goto(`${origin}/?language=en`);
  const lateCode = await waitForScene(page, 'MainMenuScene', 40);
  const lateState = lateCode ? await storageState(page) : 'no main menu';
  check(lateCode && lateState === 'saved' && await readData(page, 'settings.xml') === keptSettings,
    `storage read before the code arrived: the settings are there and kept (${lateState})`);
  await page.close();

  // No IndexedDB at all: the game starts and says once that nothing is kept.
  ({ page, client, lines } = await openPage());
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });
  });
  await page.goto(`${origin}/?language=en`);
  const startedWithout = await waitForScene(page, 'MainMenuScene', 30);
  const withoutNotice = await noticeText(page);
  const withoutMenu = startedWithout ? (await stageTexts(page)).filter((t) => t.startsWith('Scores and settings will not be kept')) : [];
  check(startedWithout && /no IndexedDB/.test(withoutNotice) && withoutMenu.length === 1 && notKeptLines(lines) === 1,
    `no IndexedDB: the game starts and says so once ("${withoutNotice}"; the menu: ${withoutMenu[0]})`);
  await page.close();

  // Every game of the replay corpus, recorded by the desktop's release
  // build, plays back here to its recorded end: one maths, one physics. A
  // game chosen for a feature (shows.txt: the least tracks and Bug Blasters)
  // must still show it here.
  const shows = new Map();
  const showsFile = path.join(corpus, 'shows.txt');
  for (const line of fs.existsSync(showsFile) ? fs.readFileSync(showsFile, 'utf8').split('\n') : []) {
    if (!line || line.startsWith('#')) continue;
    const [name, tracks, bugBlasters] = line.split('\t');
    shows.set(name, { tracks: Number(tracks), bugBlasters: Number(bugBlasters) });
  }
  for (const file of fs.readdirSync(corpus).filter((f) => f.endsWith('.qovr')).sort()) {
    const name = file.slice(0, -'.qovr'.length);
    ({ page, lines } = await openPage());
    const started = Date.now();
    await page.goto(`${origin}/?verify-replay=${name}&log-level=warn`);
    const verdict = await waitForLine(lines, /^(replay: verified|replay: does not verify|quovana: cannot play).*$/, 120);
    const played = lines.find((l) => l.startsWith('replay: score')) || '';
    check(verdict !== null && verdict[1] === 'replay: verified',
      `the corpus game ${name} plays back as the desktop recorded it (${verdict ? verdict[0] : 'no verdict'}; ` +
      `${played.replace(/^replay: /, '')}; ${Math.round((Date.now() - started) / 1000)} s in all)` +
      (verdict !== null && verdict[1] === 'replay: verified' ? '' : `; the page said: ${lines.slice(-6).join(' | ')}`));
    const want = shows.get(name);
    if (want) {
      const counted = lines.map((l) => /^replay: the game played (\d+) tracks? and (\d+) Bug Blasters?$/.exec(l)).find((m) => m);
      check(counted && Number(counted[1]) >= want.tracks && Number(counted[2]) >= want.bugBlasters,
        `the corpus game ${name} still shows what it was chosen for here: at least ${want.tracks} tracks and ` +
        `${want.bugBlasters} Bug Blasters (${counted ? counted[0] : 'no count'})`);
    }
    await page.close();
  }

  // A corpus game watched as the service's "watch" link opens one, on a
  // slow page (its CPU throttled 4x) whose music layers come late (each
  // answered 400 ms on): the page holds a frame while its layer downloads
  // and plays the recorded game to its recorded end, never another game.
  ({ page, client, lines } = await openPage());
  await client.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  served.musicDelayMs = 400;
  const watchStarted = Date.now();
  await page.goto(`${origin}/?replay=${encodeURIComponent('/corpus/short.qovr')}&log-level=warn`);
  const watched = await waitForLine(lines, /^replay: (.*)$/, 240);
  served.musicDelayMs = 0;
  const watchedSame = watched !== null && watched[1].startsWith('played back as recorded');
  check(watchedSame, `the corpus game short watched on a slow page with late music ends as recorded ` +
    `(${watched ? watched[1] : 'no end'}; ${Math.round((Date.now() - watchStarted) / 1000)} s)` +
    (watchedSame ? '' : `; the page said: ${lines.filter((l) => /^(quovana|E\/|W\/)/.test(l)).slice(-4).join(' | ')}`));
  await page.close();

  // The seeded bot games print here what they printed on the desktop: the
  // options each was played with, as the page's address passes them.
  for (const line of fs.readFileSync(path.join(corpus, 'summaries.txt'), 'utf8').split('\n')) {
    if (!line || line.startsWith('#')) continue;
    const [options, want] = line.split('\t');
    const words = options.split(' ');
    const query = ['autoplay', 'headless', 'scene=game', 'games=1', 'render-every=997', 'log-level=warn'];
    for (let i = 0; i < words.length; i++) {
      const key = words[i].replace(/^--/, '');
      if (i + 1 < words.length && !words[i + 1].startsWith('--')) query.push(`${key}=${encodeURIComponent(words[++i])}`);
      else query.push(key);
    }
    ({ page, lines } = await openPage());
    await page.goto(`${origin}/?${query.join('&')}`);
    const got = await waitForLine(lines, /^autoplay: seed=.*$/, 180);
    check(got !== null && got[0] === want, `the seeded bot game ${options} prints what the desktop printed (${got ? got[0] : 'nothing'})`);
    await page.close();
  }

  // Without WebGL the page says so, and the game does not start.
  const plain = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: [...args, '--disable-webgl', '--disable-3d-apis'] });
  try {
    const noGl = await plain.newPage();
    await noGl.goto(`${origin}/`);
    const said = await noGl.waitForFunction(() => {
      const box = document.getElementById('message');
      return box && box.style.display === 'flex' && box.textContent;
    }, { timeout: 15000 }).then((h) => h.jsonValue()).catch(() => '');
    await sleep(500);
    const started = await noGl.evaluate(() => !!(window.Module && Module.calledRun));
    check(/WebGL/.test(said) && !started, `without WebGL the page says so and the game stays off ("${said.slice(0, 40)}…")`);
  } finally {
    await plain.close();
  }

  check(errors.length === 0, `no errors in the console${errors.length ? ': ' + errors.slice(0, 5).join(' | ') : ''}`);
  const median = percentile(frameTimes, 0.5);
  const p99 = percentile(frameTimes, 0.99);
  const longest = [...frameTimes].sort((a, b) => b - a).slice(0, 5).map((t) => t.toFixed(0)).join(', ');
  console.log(`web-test: frame time over ${frameTimes.length} frames: median ${median?.toFixed(1)} ms, 99th percentile ${p99?.toFixed(1)} ms (longest: ${longest} ms)`);
  console.log(`web-test: first visit: ${describeMarks(firstMarks)}; the language screen after ${toLanguage} ms`);
  console.log(`web-test: later visit: ${describeMarks(laterMarks)}`);
  console.log(`web-test: later visit: the main menu after ${Math.round(toMenu)} ms: ${laterMarks['first-frame']} ms to the first frame, ` +
    `${Math.round(toMenu - laterMarks['first-frame'])} ms from it to the menu (the splash: 1.5 s shown, 2 s fade into the menu); ` +
    `${(bytesToMenu / 1048576).toFixed(2)} MB downloaded before it`);
} catch (error) {
  failures.push(String(error && error.stack || error));
  console.log(`web-test: FAIL ${error && error.stack || error}`);
} finally {
  await browser.close();
  served.close();
}
console.log(`web-test: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
