// Plays the web build in headless Chromium as a phone would: boots to the level menu, drags to start a run,
// checks that the hand follows the finger and the chain moves, that a tap presses once, that the coins survive
// a reload, and that the screenshots show the game. Prints "N passed, N failed" and exits non-zero on a failure.
//
//   node browser-test.mjs BUILD_DIR [OUTPUT_DIR]      (CHROMIUM names the browser; default: chromium on PATH)

import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve, sep } from "node:path";

const buildDir = resolve(process.argv[2] ?? "build-web");
const outputDir = resolve(process.argv[3] ?? join(buildDir, "browser-test"));
const phone = { width: 390, height: 844, deviceScaleFactor: 2 };
const bootSeconds = 60;

const types = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
};

// The build folder on 127.0.0.1 only, on a port the system picks.
function serve(root) {
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
        const file = normalize(join(root, path === "/" ? "index.html" : path));
        if (!file.startsWith(root + sep)) return response.writeHead(403).end();
        try {
            const body = readFileSync(file);
            response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise(done => server.listen(0, "127.0.0.1", () => done(server)));
}

function browserPath() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
}

const results = [];
function check(name, ok, detail = "") {
    results.push(ok);
    console.log(`${ok ? "ok" : "FAILED"}: ${name}${detail ? ` (${detail})` : ""}`);
    return ok;
}

const status = page => page.evaluate(() => window.frimbloStatus ?? null);
async function waitForState(page, states, seconds) {
    const end = Date.now() + seconds * 1000;
    let last = null;
    while (Date.now() < end) {
        last = await status(page);
        if (last && states.includes(last.state)) return last;
        if (last && (last.state === "error" || last.state === "quit")) break;
        await page.waitForTimeout(100);
    }
    return last;
}

// A finger through the DevTools protocol: page.touchscreen only taps.
class Finger {
    constructor(cdp) { this.cdp = cdp; }
    send(type, x, y) {
        const touchPoints = type === "touchEnd" ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
        return this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
    }
    async drag(page, from, to, steps = 10) {
        for (let i = 1; i <= steps; ++i) {
            await this.send("touchMove", from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
            await page.waitForTimeout(16);
        }
    }
}

// Loose looks at a screenshot, measured inside the page: varied pixels, and the corners in the game's background.
async function look(page, png, background) {
    return page.evaluate(async ({ data, background }) => {
        const image = new Image();
        image.src = "data:image/png;base64," + data;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, image.width, image.height).data;
        const colours = new Set();
        for (let i = 0; i < pixels.length; i += 4 * 97) colours.add(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
        const at = (x, y) => Array.from(pixels.slice((y * image.width + x) * 4, (y * image.width + x) * 4 + 3));
        const want = background.map(c => Math.round(255 * c));
        const corners = [at(2, image.height - 3), at(image.width - 3, image.height - 3)];
        const off = Math.max(...corners.flatMap(c => c.map((v, i) => Math.abs(v - want[i]))));
        return { colours: colours.size, corners, want, off };
    }, { data: png.toString("base64"), background });
}

async function run() {
    rmSync(outputDir, { recursive: true, force: true });
    mkdirSync(outputDir, { recursive: true });
    const server = await serve(buildDir);
    const url = `http://127.0.0.1:${server.address().port}/index.html`;
    const profile = mkdtempSync(join(tmpdir(), "frimblo-chromium-"));
    const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader"];
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: browserPath(), headless: true, args,
        viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.deviceScaleFactor,
        hasTouch: true, isMobile: true,
    });
    const console_ = [];
    try {
        const page = context.pages()[0] ?? await context.newPage();
        page.on("console", message => console_.push(message.text()));
        page.on("pageerror", error => console_.push(`page error: ${error.message}`));
        await page.goto(url);
        await playthrough(page, await context.newCDPSession(page));
    } finally {
        writeFileSync(join(outputDir, "console.txt"), console_.join("\n") + "\n");
        await context.close();
        server.close();
        rmSync(profile, { recursive: true, force: true });
    }
}

async function playthrough(page, cdp) {
    const menu = await waitForState(page, ["menu"], bootSeconds);
    if (!check("boots to the level menu", menu?.state === "menu", JSON.stringify(menu))) return;
    const canvas = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        return { width: c.width, height: c.height, css: c.getBoundingClientRect().width, scrollY: window.scrollY };
    });
    check("the canvas draws at the device's pixel ratio", canvas.width === Math.round(canvas.css * phone.deviceScaleFactor),
          `${canvas.width}x${canvas.height} for ${canvas.css} CSS px`);
    const menuShot = await page.screenshot({ path: join(outputDir, "menu.png") });
    const menuLook = await look(page, menuShot, menu.background);
    check("the menu screenshot shows the game", menuLook.colours > 20 && menuLook.off <= 24, JSON.stringify(menuLook));

    const finger = new Finger(cdp);
    const start = { x: phone.width / 2, y: phone.height * 0.75 };
    await finger.send("touchStart", start.x, start.y);
    await finger.drag(page, start, { x: start.x + 60, y: start.y });
    const running = await waitForState(page, ["running"], 5);
    check("a drag starts the run", running?.state === "running", JSON.stringify(running));
    const handBefore = (await status(page)).hand[0];
    await finger.drag(page, { x: start.x + 60, y: start.y }, { x: start.x - 60, y: start.y });
    await page.waitForTimeout(300);
    const handLeft = (await status(page)).hand[0];
    await finger.drag(page, { x: start.x - 60, y: start.y }, { x: start.x + 60, y: start.y });
    await page.waitForTimeout(300);
    const handRight = (await status(page)).hand[0];
    check("the hand follows the finger both ways",
          Math.sign(handLeft - handBefore) !== 0 && Math.sign(handRight - handLeft) === -Math.sign(handLeft - handBefore),
          `x ${handBefore.toFixed(2)} -> ${handLeft.toFixed(2)} -> ${handRight.toFixed(2)}`);

    // Play on for a while with the finger down, steering gently, and watch the chain move and the coins.
    const first = await status(page);
    const rates = [];
    let last = first;
    for (let i = 0; i < 12 && last.state === "running"; ++i) {
        await finger.drag(page, { x: start.x + (i % 2 ? -30 : 30), y: start.y }, { x: start.x + (i % 2 ? 30 : -30), y: start.y }, 20);
        last = await status(page);
        if (last.fps > 0) rates.push(last.fps);
    }
    await finger.send("touchEnd");
    const shot = await page.screenshot({ path: join(outputDir, "run.png") });
    const runLook = await look(page, shot, last.background ?? menu.background);
    check("the run screenshot shows the game", runLook.colours > 20, JSON.stringify(runLook));
    const moved = (last.chainZ ?? last.hand[2]) - (first.chainZ ?? first.hand[2]);
    check("the chain moves forward", Math.abs(moved) > 1, `moved ${moved.toFixed(2)} units, ${last.pieces} pieces`);
    const mean = rates.reduce((a, b) => a + b, 0) / Math.max(rates.length, 1);
    console.log(`frame rate on the first level: mean ${mean.toFixed(1)} fps, lowest ${Math.min(...rates).toFixed(1)} fps`);
    check("the first level plays at a steady frame rate", mean >= 50, `${mean.toFixed(1)} fps`);

    // One tap presses once, though the browser also reports it as a mouse click.
    const pressesBefore = (await status(page)).pointerDowns;
    await page.touchscreen.tap(phone.width / 2, phone.height * 0.9);
    await page.waitForTimeout(300);
    const pressesAfter = (await status(page)).pointerDowns;
    check("a tap is one press", pressesAfter - pressesBefore === 1, `${pressesAfter - pressesBefore} presses`);

    const coins = (await status(page)).coins;
    await page.reload();
    const again = await waitForState(page, ["menu", "running", "won", "failed"], bootSeconds);
    check("the stored coins survive a reload", again?.coins === coins && coins !== undefined,
          `${coins} before, ${again?.coins} after; stored: ${await page.evaluate(() => localStorage.getItem("frimblo.store"))}`);
    await page.screenshot({ path: join(outputDir, "reloaded.png") });
}

try {
    await run();
} catch (error) {
    check("the browser test ran to its end", false, error.stack ?? String(error));
}
const failed = results.filter(ok => !ok).length;
console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
