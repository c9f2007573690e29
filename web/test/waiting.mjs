// What the page drivers in web/test wait with: a pause, and a logged line.

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits for a logged line that matches; its match, or null.
export async function waitForLine(lines, pattern, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    for (const line of lines) {
      const m = line.match(pattern);
      if (m) return m;
    }
    if (Date.now() > end) return null;
    await sleep(100);
  }
}
