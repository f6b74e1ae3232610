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
const phone = { width: 390, height: 844, deviceScaleFactor: Number(process.env.FRIMBLO_TEST_DPR ?? 2) };
const bootSeconds = 60;

const types = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
};

// The build folder on 127.0.0.1 only, on a port the system picks.
function serve(root) {
    const server = createServer((request, response) => {
        try {
            const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
            const file = normalize(join(root, path === "/" ? "index.html" : path));
            if (!file.startsWith(root + sep)) return response.writeHead(403).end();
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
// The status once the game has published it again after what the test just did.
async function freshStatus(page) {
    const seen = (await status(page)).frames;
    const end = Date.now() + 5000;
    let now = await status(page);
    while (now.frames < seen + 12 && Date.now() < end) {
        await page.waitForTimeout(50);
        now = await status(page);
    }
    return now;
}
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

// The mint ground beside the track, as it shows lit near the camera in the lower corners.
const groundNearCamera = [180, 227, 194].map(c => c / 255);

// Loose looks at a screenshot, measured inside the page: varied pixels, and the lower corners in the game's
// background or on the ground beside the track.
async function look(page, png, background) {
    return page.evaluate(async ({ data, backgrounds }) => {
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
        const wants = backgrounds.map(colour => colour.map(c => Math.round(255 * c)));
        const corners = [at(2, image.height - 3), at(image.width - 3, image.height - 3)];
        const offFrom = want => Math.max(...corners.flatMap(c => c.map((v, i) => Math.abs(v - want[i]))));
        const off = Math.min(...wants.map(offFrom));
        return { colours: colours.size, corners, wants, off };
    }, { data: png.toString("base64"), backgrounds: [background, groundNearCamera] });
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
    const pageErrors = [];
    try {
        const page = context.pages()[0] ?? await context.newPage();
        page.on("console", message => console_.push(message.text()));
        page.on("pageerror", error => {
            pageErrors.push(error.message);
            console_.push(`page error: ${error.message}`);
        });
        await page.goto(url);
        await playthrough(page, await context.newCDPSession(page));
        check("the page threw no script error", pageErrors.length === 0, pageErrors.join("; "));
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
    const fresh = await freshStatus(page);
    check("the game draws the whole canvas, at the device's pixel ratio",
          canvas.width === Math.round(canvas.css * phone.deviceScaleFactor) &&
              fresh.screen[0] === canvas.width && fresh.screen[1] === canvas.height,
          `canvas ${canvas.width}x${canvas.height} for ${canvas.css} CSS px, game screen ${fresh.screen.join("x")}`);
    const menuShot = await page.screenshot({ path: join(outputDir, "menu.png") });
    const menuLook = await look(page, menuShot, menu.background);
    // The sky's gradient and the fog lighten the camera's background towards the bottom of the screen.
    check("the menu screenshot shows the game", menuLook.colours > 20 && menuLook.off <= 48, JSON.stringify(menuLook));

    const finger = new Finger(cdp);
    const start = { x: phone.width / 2, y: phone.height * 0.75 };
    await finger.send("touchStart", start.x, start.y);
    await finger.drag(page, start, { x: start.x + 60, y: start.y });
    const running = await waitForState(page, ["running"], 5);
    check("a drag starts the run", running?.state === "running", JSON.stringify(running));
    const handBefore = (await freshStatus(page)).hand[0];
    await finger.drag(page, { x: start.x + 60, y: start.y }, { x: start.x - 60, y: start.y });
    const handLeft = (await freshStatus(page)).hand[0];
    await finger.drag(page, { x: start.x - 60, y: start.y }, { x: start.x + 60, y: start.y });
    const handRight = (await freshStatus(page)).hand[0];
    check("the hand follows the finger both ways",
          Math.sign(handLeft - handBefore) !== 0 && Math.sign(handRight - handLeft) === -Math.sign(handLeft - handBefore),
          `x ${handBefore.toFixed(2)} -> ${handLeft.toFixed(2)} -> ${handRight.toFixed(2)}`);

    // Back to the middle of the track, where the first level has no obstacle, and hold the finger there while
    // the chain runs on; sample the frame rate once a second.
    await finger.drag(page, { x: start.x + 60, y: start.y }, start);
    const first = await freshStatus(page);
    const rates = [];
    let last = first;
    for (let i = 0; i < 30 && last.state === "running"; ++i) {
        await page.waitForTimeout(1000);
        last = await status(page);
        if (last.state === "running" && last.fps > 0) rates.push(last.fps);
    }
    await finger.send("touchEnd");
    const shot = await page.screenshot({ path: join(outputDir, "run.png") });
    const runLook = await look(page, shot, last.background ?? menu.background);
    check("the run screenshot shows the game", runLook.colours > 20, JSON.stringify(runLook));
    const moved = (last.chainZ ?? last.hand[2]) - (first.chainZ ?? first.hand[2]);
    check("the chain moves forward", Math.abs(moved) > 1, `moved ${moved.toFixed(2)} units, ${last.pieces} pieces`);
    const mean = rates.reduce((a, b) => a + b, 0) / Math.max(rates.length, 1);
    console.log(`frame rate on the first level at ${phone.width}x${phone.height} CSS px x${phone.deviceScaleFactor}: ` +
                `mean ${mean.toFixed(1)} fps, lowest ${Math.min(...rates).toFixed(1)} fps; ` +
                `the game took ${last.frameMs} ms of each frame`);

    const end = await waitForState(page, ["won", "failed"], 60);
    await page.waitForTimeout(1500); // the end screen's buttons fade in
    await page.screenshot({ path: join(outputDir, "end.png") });
    check("the run ends on the win or the fail screen", ["won", "failed"].includes(end?.state), JSON.stringify(end));
    await tapCounts(page, end);
    await reloadKeepsCoins(page);
}

// One tap presses once, though the browser also reports it as a mouse click: on the win screen "No thanks" takes
// the level's coins and goes on to the menu; on the fail screen "Restart" does (found where the page says the
// game lays it out).
async function tapCounts(page, end) {
    const before = await freshStatus(page);
    const button = ["No thanks", "Restart"].map(label => before.buttons.find(b => b.label === label)).find(b => b);
    if (!check("the end screen offers a button to go on", button !== undefined, JSON.stringify(before.buttons))) return;
    await page.touchscreen.tap(button.x / phone.deviceScaleFactor, button.y / phone.deviceScaleFactor);
    const after = await waitForState(page, ["menu"], 10);
    check(`a tap is one press, on "${button.label}"`, after.pointerDowns - before.pointerDowns === 1,
          `${after.pointerDowns - before.pointerDowns} presses, now ${after.state}`);
    // Headless Chromium lets a page play sound before any touch, so only the output itself is checked here.
    check("the sound plays through Web Audio", after.audio === "running", `audio ${after.audio}`);
    const view = await page.evaluate(() => ({ scrollY: window.scrollY, scale: window.visualViewport?.scale ?? 1 }));
    check("drags and taps neither scroll nor zoom the page", view.scrollY === 0 && view.scale === 1, JSON.stringify(view));
    if (end.state === "won")
        check("the tap on \"No thanks\" takes the coins", after.coins > before.coins,
              `${before.coins} -> ${after.coins} coins, now ${after.state}`);
}

async function reloadKeepsCoins(page) {
    const coins = (await freshStatus(page)).coins;
    await page.reload();
    const again = await waitForState(page, ["menu", "running", "won", "failed"], bootSeconds);
    check("the stored coins survive a reload", again?.coins === coins && coins !== undefined,
          `${coins} before, ${again?.coins} after; stored: ${await page.evaluate(() => localStorage.getItem("frimblo.store"))}`);
    await page.screenshot({ path: join(outputDir, "reloaded.png") });
    await backStaysInTheGame(page);
    await hiddenPagePauses(page);
    await lostGraphicsSaySo(page);
}

// When the browser takes the GPU away the game stops and says how to go on, instead of drawing nothing.
async function lostGraphicsSaySo(page) {
    await page.evaluate(() => document.getElementById("canvas").getContext("webgl2")
        .getExtension("WEBGL_lose_context").loseContext());
    const stopped = await waitForState(page, ["error"], 5);
    const note = await page.evaluate(() => {
        const element = document.getElementById("stopped");
        return element.hidden ? "" : element.textContent;
    });
    check("lost graphics stop the game with a note to reload", stopped?.state === "error" && note.includes("reload"),
          `${stopped?.state}: ${note}`);
}

// Escape and the browser's back step are the game's back key, and the back step does not leave the page.
async function backStaysInTheGame(page) {
    const before = await freshStatus(page);
    await page.keyboard.press("Escape");
    await page.evaluate(() => history.back());
    const after = await freshStatus(page);
    check("Escape and the back gesture press back, and the page stays",
          after.backPresses - before.backPresses === 2 && page.url().endsWith("/index.html") && after.frames > before.frames,
          `${after.backPresses - before.backPresses} presses, at ${page.url()}`);
}

// A hidden page runs no frames; showing it again is the app's return from the background.
async function hiddenPagePauses(page) {
    const setHidden = hidden => page.evaluate(hidden => {
        Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
        Object.defineProperty(document, "visibilityState", { value: hidden ? "hidden" : "visible", configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    const before = await freshStatus(page);
    await setHidden(true);
    const hiddenAt = (await status(page)).frames;
    await page.waitForTimeout(500);
    const stillAt = (await status(page)).frames;
    await setHidden(false);
    const after = await freshStatus(page);
    check("a hidden page is paused and comes back from the background",
          stillAt === hiddenAt && after.frames > stillAt && after.returns === before.returns + 1,
          `frames ${hiddenAt} -> ${stillAt} hidden, ${after.frames} shown; returns ${before.returns} -> ${after.returns}`);
}

// Whatever hangs, the test ends and says so.
const limitSeconds = 240;
setTimeout(() => {
    check("the browser test ran to its end", false, `still running after ${limitSeconds} s`);
    console.log(`browser: ${results.filter(ok => ok).length} passed, ${results.filter(ok => !ok).length} failed`);
    process.exit(1);
}, limitSeconds * 1000).unref();

try {
    await run();
} catch (error) {
    check("the browser test ran to its end", false, error.stack ?? String(error));
}
const failed = results.filter(ok => !ok).length;
console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
