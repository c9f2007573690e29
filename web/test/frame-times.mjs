// Measures how long the page's frames take in headless Chromium with the CPU
// slowed (4x: a mid-range phone): the seeded bot plays a game, and the
// page's own timings around each frame and a trace of its main thread give
// the game's JavaScript time per frame, the frame interval, and what the
// slow frames spent their time on. A measurement that prints figures; it
// asserts no time.
//   node frame-times.mjs [options] SITE_DIR [SITE_DIR...]
// Several sites (a build before and after a change) are measured in turns,
// in one run, and printed side by side.
//   --seconds N     play measured per run (default 40)
//   --warmup N      play before measuring, for a busy field (default 30)
//   --rate R        CPU slowdown (default 4)
//   --seed S        the bot's seed (default 7)
//   --runs N        runs of each site at each viewport (default 2)
//   --viewports L   desktop, phone or both (default desktop,phone)
//   --profile       samples the main thread too: the slow frames' own work
//                   split by function (slower; the figures rise with it)
//   --trace-dir D   keeps each run's trace there (chrome://tracing, DevTools)
// CHROMIUM names the browser (default /usr/bin/chromium).

import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serveSite } from './site-server.mjs';

const options = { seconds: 40, warmup: 30, rate: 4, seed: 7, runs: 2, viewports: 'desktop,phone', profile: false,
  traceDir: '' };
const sites = [];
for (let i = 2; i < process.argv.length; i++) {
  const arg = process.argv[i];
  const key = arg.replace(/^--/, '').replace(/-([a-z])/g, (_, c) => c.toUpperCase());
  if (arg === '--profile') options.profile = true;
  else if (arg.startsWith('--') && key in options) options[key] = typeof options[key] === 'number' ? Number(process.argv[++i]) : process.argv[++i];
  else if (arg.startsWith('--')) throw new Error(`frame-times: unknown option ${arg}`);
  else sites.push(path.resolve(arg));
}
if (!sites.length) sites.push(path.resolve('build-web/site'));
import { sleep } from './waiting.mjs';
const say = (text) => console.log(`web-frames: ${text}`);

// The page as a phone and as a desktop browser show it. The phone: a
// mid-range Android phone held on its side (its drawing buffer 2.625 device
// pixels to the CSS pixel, as SDL sizes it).
const viewports = {
  desktop: { width: 1008, height: 640, hasTouch: true },
  phone: { width: 891, height: 411, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
};

// Each frame's start and length as the page sees them: emscripten's main
// loop calls Module.preMainLoop and postMainLoop around every frame.
function recordFrames() {
  const frames = [];
  window.quovanaFrameLog = frames;
  let started = 0;
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set(m) {
      module = m;
      const before = m.preMainLoop;  // the page's own
      m.preMainLoop = () => {
        if (before) before();
        started = performance.now();
      };
      m.postMainLoop = () => { frames.push(started, performance.now() - started); };
    },
  });
}

const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.gc'];
const profilerCategories = ['disabled-by-default-v8.cpu_profiler'];

async function measure(browser, index, origin, viewportName, run) {
  const context = await browser.createBrowserContext();  // its own storage: every run starts the same
  const page = await context.newPage();
  await page.setViewport(viewports[viewportName]);
  const client = await page.createCDPSession();
  await client.send('Emulation.setCPUThrottlingRate', { rate: options.rate });
  await page.evaluateOnNewDocument(recordFrames);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.goto(`${origin}/?autoplay&seed=${options.seed}&language=en&scene=game`);
  await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 120000 });
  await sleep(options.warmup * 1000);
  await page.tracing.start({ categories: options.profile ? [...categories, ...profilerCategories] : categories });
  await page.evaluate(() => { window.quovanaFrameLog.length = 0; });
  await sleep(options.seconds * 1000);
  const log = await page.evaluate(() => window.quovanaFrameLog.slice());
  const traceData = Buffer.from(await page.tracing.stop());
  const scene = await page.evaluate(() => Module.ccall('quovana_scene_name', 'string', [], []));
  const canvas = await page.evaluate(() => { const c = document.getElementById('canvas'); return `${c.width}x${c.height}`; });
  await context.close();
  if (options.traceDir) {
    fs.mkdirSync(options.traceDir, { recursive: true });
    fs.writeFileSync(path.join(options.traceDir, `site${index + 1}-${viewportName}-${run}.json`), traceData);
  }
  const frames = [];
  for (let i = 0; i + 1 < log.length; i += 2) frames.push({ start: log[i], js: log[i + 1] });
  return { frames, trace: JSON.parse(traceData.toString()), scene, canvas, errors };
}

function quantiles(values) {
  const sorted = Float64Array.from(values).sort();
  const at = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] ?? NaN;
  return { n: sorted.length, p50: at(0.5), p95: at(0.95), p99: at(0.99), max: sorted[sorted.length - 1] ?? NaN,
    over: (limit) => (100 * sorted.filter((v) => v > limit).length) / Math.max(1, sorted.length) };
}

// What the main thread did per frame, from the trace: the game's frame (the
// main loop's call), and everything else of the game's that ran since the
// frame before (the sound output's callbacks, a fetched file's handler,
// timers, storage copies), by cause.
const kSlow = 16.7;
function causeOfCall(event) {
  const name = event.args?.data?.functionName || '';
  const url = event.args?.data?.url || '';
  if (name === 'Browser_mainLoop_runner') return 'frame';
  if (/onaudioprocess/.test(name)) return 'sound output (SDL mixing, ScriptProcessorNode)';
  if (/^http_onload|^onload$/.test(name) && /quovana\.js/.test(url)) return 'fetched file handled (music layer decoded)';
  if (/IDBFS|reconcile|Remote|syncfs|persist|copyEnded|oncomplete|onsuccess/i.test(name)) return 'storage copy (IDBFS)';
  if (name === 'onFrame') return null;  // the page's own frame-time log (before it moved into the frame)
  return `other JavaScript (${name || 'anonymous'})`;
}

function mainThreadOf(events) {
  const counts = new Map();
  for (const e of events) if (e.name === 'FireAnimationFrame') counts.set(e.tid, (counts.get(e.tid) || 0) + 1);
  return [...counts.entries()].sort((a, b) => b[1] - a[1])[0]?.[0];
}

// The profile's samples, in the trace's clock, with each sample's cause
// inside a frame.
function profileSamples(events) {
  const nodes = new Map();
  const samples = [];
  const deltas = [];
  let start = 0;
  for (const e of events) {
    if (e.name === 'Profile') start = e.args.data.startTime;
    if (e.name !== 'ProfileChunk') continue;
    const data = e.args.data.cpuProfile || {};
    for (const node of data.nodes || []) nodes.set(node.id, node);
    for (const s of data.samples || []) samples.push(s);
    for (const d of e.args.data.timeDeltas || []) deltas.push(d);
  }
  if (!samples.length) return [];
  const parent = new Map();
  for (const node of nodes.values()) if (node.parent) parent.set(node.id, node.parent);
  const parts = [
    ['texture upload', /texImage2D|texSubImage2D|SDL_CreateTexture|UpdateTexture/],
    ['label layout', /BitmapLabel::(setString|layout|updateLabel|build)/],
    ['the bot (not the game)', /^app::Autoplay/],
    ['GL: SDL queue to WebGL', /WindowPlatform::present|GLES2_RunCommandQueue|RenderPresent/],
    ['drawing: the scene visited', /Node::visit|::draw\(/],
    ['game tick (simulation)', /GameScene::tick|Director::mainLoop|b2World/],
    ['garbage collector (sampled)', /^\(garbage collector\)$/],
  ];
  const memo = new Map();
  const partOf = (id) => {
    if (memo.has(id)) return memo.get(id);
    const chain = [];
    for (let p = id; p; p = parent.get(p)) chain.push(nodes.get(p).callFrame.functionName || '');
    let part = 'frame: other';
    for (const [label, pattern] of parts) if (chain.some((n) => pattern.test(n))) { part = label; break; }
    memo.set(id, part);
    return part;
  };
  const out = [];
  let ts = start;
  for (let i = 0; i < samples.length; i++) {
    ts += deltas[i] || 0;
    out.push([ts, partOf(samples[i])]);
  }
  return out;
}

function analyseTrace(trace) {
  const events = trace.traceEvents || trace;
  const tid = mainThreadOf(events);
  const main = events.filter((e) => e.tid === tid && e.ph === 'X' && e.dur !== undefined).sort((a, b) => a.ts - b.ts);
  const calls = main.filter((e) => e.name === 'FunctionCall');
  const frames = calls.filter((e) => causeOfCall(e) === 'frame');
  const gcs = main.filter((e) => e.name === 'MinorGC' || e.name === 'MajorGC');
  const samples = profileSamples(events);
  // Per frame: the frame's own call, plus the game's other calls that
  // started since the frame before (nested calls counted once).
  const perFrame = [];
  let c = 0;
  let g = 0;
  let s = 0;
  for (let i = 1; i < frames.length; i++) {
    const from = frames[i - 1].ts + frames[i - 1].dur;
    const frame = frames[i];
    const parts = {};
    let extra = 0;
    let reach = 0;
    while (c < calls.length && calls[c].ts < frame.ts) {
      const call = calls[c++];
      if (call.ts < from || call.ts < reach) continue;
      const cause = causeOfCall(call);
      if (!cause || cause === 'frame') continue;
      reach = call.ts + call.dur;
      parts[cause] = (parts[cause] || 0) + call.dur / 1000;
      extra += call.dur / 1000;
    }
    // Collections inside the frame, taken out of its own work.
    let gc = 0;
    while (g < gcs.length && gcs[g].ts < frame.ts) g++;
    for (let k = g; k < gcs.length && gcs[k].ts < frame.ts + frame.dur; k++) gc += gcs[k].dur / 1000;
    if (gc) parts['garbage collection'] = gc;
    // The frame's own work, by what the profiler saw in it.
    const own = frame.dur / 1000 - gc;
    while (s < samples.length && samples[s][0] < frame.ts) s++;
    let k = s;
    const seen = {};
    let sampled = 0;
    for (; k < samples.length && samples[k][0] <= frame.ts + frame.dur; k++) {
      seen[samples[k][1]] = (seen[samples[k][1]] || 0) + 1;
      sampled++;
    }
    if (sampled) for (const [part, n] of Object.entries(seen)) parts[`frame: ${part.replace(/^frame: /, '')}`] = (own * n) / sampled;
    else parts['frame: its own work'] = own;
    perFrame.push({ js: frame.dur / 1000, cpu: (frame.tdur ?? frame.dur) / 1000, all: frame.dur / 1000 + extra, parts });
  }
  perFrame.collections = { count: gcs.length, ms: gcs.reduce((sum, e) => sum + e.dur / 1000, 0) };
  return perFrame;
}

// The causes of the slow frames (all the game's JavaScript since the frame
// before over 16.7 ms): each cause's share of their time, and in how many
// it was the largest part.
// Every cause looked for is listed, those not seen at 0.
const kCauses = ['frame: game tick (simulation)', 'frame: drawing: the scene visited', 'frame: GL: SDL queue to WebGL',
  'frame: texture upload', 'frame: label layout', 'frame: the bot (not the game)', 'frame: garbage collector (sampled)',
  'frame: other', 'garbage collection',
  'sound output (SDL mixing, ScriptProcessorNode)', 'fetched file handled (music layer decoded)', 'storage copy (IDBFS)'];
function causesTable(perFrames, profiled) {
  const slow = perFrames.flat().filter((f) => f.all > kSlow);
  const time = {};
  const largest = {};
  for (const cause of profiled ? kCauses : ['frame: its own work', ...kCauses.filter((c) => !c.startsWith('frame: '))])
    time[cause] = 0;
  let total = 0;
  for (const f of slow) {
    let top = '';
    for (const [cause, ms] of Object.entries(f.parts)) {
      time[cause] = (time[cause] || 0) + ms;
      total += ms;
      if (!top || ms > f.parts[top]) top = cause;
    }
    largest[top] = (largest[top] || 0) + 1;
  }
  const rows = Object.entries(time).sort((a, b) => b[1] - a[1])
    .map(([cause, ms]) => `  ${(100 * ms / Math.max(total, 1e-9)).toFixed(1).padStart(5)} %  ${String(largest[cause] || 0).padStart(5)}   ${cause}`);
  return { count: slow.length, of: perFrames.flat().length, rows };
}

const fmt = (q) => `p50 ${q.p50.toFixed(1)}  p95 ${q.p95.toFixed(1)}  p99 ${q.p99.toFixed(1)}  max ${q.max.toFixed(1)} ms`;

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=1008,640',
  // A player's game has sound: the sound output runs as it does after a tap.
  '--autoplay-policy=no-user-gesture-required'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
const served = [];
for (const site of sites) served.push(await serveSite(site));  // one server per site
const results = [];  // [site][viewport] -> runs
say(`${sites.length} site(s), CPU ${options.rate}x slower, seed ${options.seed}, ${options.seconds} s measured after ${options.warmup} s of play, ${options.runs} run(s) each`);
try {
  for (let run = 1; run <= options.runs; run++) {
    for (const viewportName of options.viewports.split(',')) {
      for (let i = 0; i < sites.length; i++) {
        const got = await measure(browser, i, served[i].origin, viewportName, run);
        const perFrame = analyseTrace(got.trace);
        const js = quantiles(got.frames.map((f) => f.js));
        const all = quantiles(perFrame.map((f) => f.all));
        const cpu = quantiles(perFrame.map((f) => f.cpu));
        const interval = quantiles(got.frames.slice(1).map((f, k) => f.start - got.frames[k].start));
        const row = { site: i, viewportName, run, js, all, cpu, interval, perFrame, scene: got.scene, errors: got.errors };
        results.push(row);
        say(`site ${i + 1} ${viewportName} run ${run}: ${js.n} frames drawn at ${got.canvas} (${(got.scene.match(/\d([A-Za-z]+Scene)E$/) || [, got.scene])[1]})`);
        say(`  the frame's JavaScript (page timings):   ${fmt(js)}, ${js.over(kSlow).toFixed(1)} % over 16.7 ms`);
        say(`  all the game's JavaScript per frame:     ${fmt(all)}, ${all.over(kSlow).toFixed(1)} % over 16.7 ms`);
        say(`  the frame's thread CPU time:             ${fmt(cpu)}`);
        say(`  frame interval:                          ${fmt(interval)}, ${interval.over(20).toFixed(1)} % over 20 ms`);
        say(`  garbage collections on the main thread: ${perFrame.collections.count} (${perFrame.collections.ms.toFixed(1)} ms in all)`);
        if (got.errors.length) say(`  the page logged errors: ${got.errors.slice(0, 3).join(' | ')}`);
      }
    }
  }
  // Side by side: every run of every site.
  say('');
  say(`side by side (ms; CPU ${options.rate}x slower; "over" is the share of frames over 16.7 ms, of intervals over 20 ms)`);
  say('site  viewport  run | frame JS p50   p95   p99   max  over | all game JS p50   p99  over | interval p50   p99  over');
  for (const r of results) {
    const n = (v, w = 5) => v.toFixed(1).padStart(w);
    say(`${String(r.site + 1).padStart(4)}  ${r.viewportName.padEnd(8)} ${String(r.run).padStart(3)} |        ${n(r.js.p50)} ${n(r.js.p95)} ${n(r.js.p99)} ${n(r.js.max)} ${n(r.js.over(kSlow))}% |           ${n(r.all.p50)} ${n(r.all.p99)} ${n(r.all.over(kSlow))}% |        ${n(r.interval.p50)} ${n(r.interval.p99)} ${n(r.interval.over(20))}%`);
  }
  for (let i = 0; i < sites.length; i++) {
    const table = causesTable(results.filter((r) => r.site === i).map((r) => r.perFrame), options.profile);
    say('');
    say(`site ${i + 1} (${sites[i]}): the slow frames' causes, ${table.count} slow frames of ${table.of} (the game's JavaScript since the frame before over 16.7 ms)`);
    say('  share  largest in  cause');
    for (const row of table.rows) say(row);
  }
} finally {
  await browser.close();
  for (const site of served) site.close();
}
