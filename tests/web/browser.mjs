// Headless Chromium for the web tests and benchmarks: finds it (CHROMIUM, or chromium or
// chromium-browser on PATH), opens one page and keeps running until the caller stops it.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {
      // not this one
    }
  }
  return null;
}

/** Opens `url` in headless Chromium; returns an async function that stops it. */
export function openInChromium(url) {
  const chromium = findChromium();
  if (!chromium) throw new Error("Chromium not found: install it (scripts/deps.sh --web) or set CHROMIUM");
  const profile = mkdtempSync(join(tmpdir(), "scintara-chromium-"));
  const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  // Chromium will not start as root with its sandbox; nobody else loses it.
  if (process.getuid?.() === 0) flags.push("--no-sandbox");
  // In a process group of its own, so that stopping it stops its helper processes too.
  const browser = spawn(chromium, [...flags, url], { stdio: ["ignore", "ignore", "pipe"], detached: true });
  let log = "";
  browser.stderr.on("data", (chunk) => { log = (log + chunk).slice(-4000); });
  const exited = new Promise((done) => browser.once("exit", done));
  const stop = async () => {
    try {
      process.kill(-browser.pid, "SIGTERM");
    } catch {
      // already gone
    }
    await exited;
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch {
      // a helper still writing to it: the folder is only temporary
    }
  };
  stop.log = () => log;
  return stop;
}

/** The body of a request as one Buffer. */
export async function bodyOf(request) {
  const chunks = [];
  for await (const chunk of request) chunks.push(chunk);
  return Buffer.concat(chunks);
}
