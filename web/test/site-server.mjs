// The site served as a static server serves it, with the replay corpus
// (tests/replay/corpus, recorded by the desktop's release build) beside it
// under /corpus/, for the page's ?verify-replay and ?replay: what the
// browser tests open the page from.

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const corpus = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../tests/replay/corpus');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.ogg': 'audio/ogg' };

// Serves the folder on 127.0.0.1, on a free port. What it gives back counts
// what it sends (bytesSent, and requests: "STATUS PATH" each) and answers
// the music layers musicDelayMs later (a slow connection) while that is set.
export async function serveSite(site) {
  const served = { origin: '', bytesSent: 0, requests: [], musicDelayMs: 0, close: () => {} };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const inCorpus = url.pathname.startsWith('/corpus/');
    const root = inCorpus ? corpus : site;
    const name = inCorpus ? url.pathname.slice('/corpus'.length) : url.pathname === '/' ? '/index.html' : url.pathname;
    const file = path.join(root, decodeURIComponent(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      served.requests.push(`404 ${url.pathname}`);
      return;
    }
    const body = fs.readFileSync(file);
    const send = () => {
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': body.length, 'Cache-Control': 'no-cache' });
      res.end(body);
      served.bytesSent += body.length;
      served.requests.push(`200 ${url.pathname}`);
    };
    if (served.musicDelayMs > 0 && url.pathname.startsWith('/music/')) setTimeout(send, served.musicDelayMs);
    else send();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  served.origin = `http://127.0.0.1:${server.address().port}`;
  served.close = () => server.close();
  return served;
}
