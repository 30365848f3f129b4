// The web player's scripts on QuickJS-ng against the native runtime's on
// SpiderMonkey: games whose scripts write what the library gives them
// (console.log) run in both, headless and --fast, and write the same lines;
// a script error ends the game with the same message. (A thrown value that
// is no Error carries no place in QuickJS-ng: its message names none, as
// docs/web.md says.)
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { launchBrowser, runCases } from './browser.mjs';
import { folder, packWithTool, playPage, requirePlayer, runNative, servePlayer } from './player.mjs';

requirePlayer();

// The arguments' conversions, the results' kinds, objects and their
// methods, save files, the repeatable run's numbers and dates, timers in
// their order, included scripts and kept functions.
const kLibrary = `
function show(what, value) { console.log(what + " = " + JSON.stringify(value)); }
function game() {
  var counted = { valueOf: function () { show("valueOf", "called"); return 2.5; } };
  SetFrameRate(counted);
  show("GetFrameRate", GetFrameRate());
  show("rounded", [-2.5, -0.5, 0.49, 1e10, NaN].map(function (n) { SetFrameRate(n); return GetFrameRate(); }));
  var colour = { get red() { show("red", "read"); return 257; }, green: -1, blue: "7", alpha: { valueOf: function () { return 300; } } };
  var surface = CreateSurface(4, 2);
  surface.setPenColor(colour);
  surface.setPixel(1, 1);
  show("surface", String(surface) + " " + typeof surface.blit);
  show("image", String(surface.createImage()));
  show("methods elsewhere", String(surface.blit.call({}, 0, 0)));
  show("StringWidth", [StringWidth("Talvon"), StringWidth({ toString: function () { return "wide \\u20ac"; } })]);
  var file = OpenFile("values.dat");
  file.write("int", 1073741823);
  file.write("big", 1073741824);
  file.write("minus zero", -0);
  file.write("float", 0.1);
  file.write("flag", true);
  file.write("text", "caf\\u00e9 \\ud83d\\ude00 \\ud800");
  show("read", ["int", "big", "minus zero", "float", "flag", "text"].map(function (key) { return file.read(key, ""); }));
  show("read typed", [file.read("int", 0), file.read("flag", false), file.read("missing", 42)]);
  show("random", [Math.random(), Math.random()]);
  var start = Date.now();
  FlipScreen();
  show("date", [Date.now() - start, new Date().getTime() === Date.now(), typeof Date()]);
  show("keys", [KEY_ESCAPE, KEY_LEFT, COMMAND_CALL, White.red, Yellow.blue]);
  show("persons", GetPersonList().length);
  var order = [];
  setTimeout(function (a, b) { order.push("timeout " + a + b); }, 2, "x", "y");
  var interval = setInterval(function () { order.push("interval"); if (order.length > 3) clearInterval(interval); }, 1);
  requestAnimationFrame(function (now) { order.push("frame " + (typeof now)); });
  queueMicrotask(function () { order.push("microtask"); });
  Promise.resolve().then(function () { order.push("then"); });
  order.push("sync");
  for (var i = 0; i < 6; ++i) FlipScreen();
  show("order", order);
  show("typeof", [typeof setTimeout, setTimeout.length, Line.length, typeof new LoadImage("pixel.png")]);
  try { setTimeout(1); } catch (e) { show("setTimeout(1)", String(e)); }
  show("btoa", [btoa("Talvon"), atob("VGFsdm9u")]);
  show("clone", structuredClone({ a: [1, { b: 2 }], d: "x" }));
  show("performance", typeof performance.now());
  console.log("console", 1, { a: [1, 2] }, null, undefined, "multi\\nline");
  show("EvaluateScript", EvaluateScript("extra.js"));
  RequireScript("extra.js");
  RequireScript("extra.js");
  show("required", extraRuns);
  show("ReadTextFile", ReadTextFile("note.txt"));
}
`;

// A main module: what it imports, a refused import, import() from it, and
// its exported game function, which the runtime calls.
const kModuleMain = `import { twice, named } from "./lib/tools.mjs";
export function game() {
  console.log("twice", twice(21), named, typeof globalThis.twice);
  import("./late.mjs").then((late) => console.log("import()", late.default));
  import("lodash").catch((error) => console.log("refused", String(error)));
  import("../../outside.mjs").catch((error) => console.log("refused", String(error)));
  FlipScreen();
  FlipScreen();
}
`;

// Waits for a click, then for three keys, and says where and which.
const kPointer = `function game() {
  while (!MouseButtonPressed(0)) FlipScreen();
  console.log("clicked at " + GetMouseX() + ", " + GetMouseY());
  var keys = [];
  while (keys.length < 3) {
    while (!KeysLeft()) FlipScreen();
    keys.push(GetKey());
  }
  console.log("keys " + keys.join(" "));
}
`;

const kExtra = 'var extraRuns = (typeof extraRuns === "number" ? extraRuns : 0) + 1;\n"completion " + extraRuns;\n';

// A PNG of one opaque red pixel.
const kPixel = Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415408d763f8cfc000000301010018dd8db00000000049454e44ae426082', 'hex');

function writeGame(directory, script, files, main) {
  mkdirSync(path.join(directory, 'scripts'), { recursive: true });
  writeFileSync(path.join(directory, 'game.inf'), `name=${path.basename(directory)}\nscript=${main}\n`);
  writeFileSync(path.join(directory, 'scripts', main), script);
  for (const [name, bytes] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(directory, name)), { recursive: true });
    writeFileSync(path.join(directory, name), bytes);
  }
}

// The game's standard error in both, headless and --fast, each with its exit code.
async function runBoth(browser, name, script, files = {}, main = 'main.js') {
  const directory = path.join(folder(), name);
  writeGame(directory, script, files, main);
  const packed = path.join(folder(), `${name}.talvon`);
  await packWithTool(directory, packed);
  const native = await runNative(directory, ['--fast']);
  const server = await servePlayer([[packed, `games/${name}.talvon`]]);
  const web = await playPage(browser, server.url, `game=${name}&fast`);
  await server.close();
  assert.deepEqual(web.errors, []);
  return { native: { code: native.code, lines: native.output.trimEnd().split('\n') },
    web: { code: web.exit.code, lines: web.exit.message.trimEnd().split('\n') } };
}

const cases = [
  [
    "a script's calls of the library give what they give natively",
    async ({ browser }) => {
      const { native, web } = await runBoth(browser, 'library', kLibrary, {
        'scripts/extra.js': kExtra, 'data/note.txt': 'caf\u00e9\n', 'images/pixel.png': kPixel,
      });
      assert.equal(native.code, 0, native.lines.join('\n'));
      assert.deepEqual(web.lines, native.lines);
      assert.equal(web.code, native.code);
    },
  ],
  [
    "a module's imports, JSON modules and exported functions run as natively",
    async ({ browser }) => {
      const { native, web } = await runBoth(browser, 'modules', kModuleMain, {
        'scripts/lib/tools.mjs': 'import data from "../data.json";\nexport const twice = (n) => 2 * n;\n' +
          'export const named = data.name;\n',
        'scripts/data.json': '{"name": "caf\u00e9", "list": [1, 2]}',
        'scripts/late.mjs': 'export default "loaded later";\n',
      }, 'main.mjs');
      assert.equal(native.code, 0, native.lines.join('\n'));
      // A refused import() rejects a job later in QuickJS-ng (docs/web.md).
      assert.deepEqual(web.lines.sort(), native.lines.sort());
    },
  ],
  [
    "the page's mouse and keys reach the game in its pixels and key codes",
    async ({ browser }) => {
      const directory = path.join(folder(), 'pointer');
      writeGame(directory, kPointer, {}, 'main.js');
      const packed = path.join(folder(), 'pointer.talvon');
      await packWithTool(directory, packed);
      const server = await servePlayer([[packed, 'games/pointer.talvon']]);
      const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
      await page.goto(`${server.url}index.html?game=pointer`);
      await page.waitForFunction(() => window.talvon);
      await page.waitForTimeout(1000);
      // The game's 320 x 240 at twice its size, in the middle of the page.
      const box = await page.locator('#screen').boundingBox();
      assert.deepEqual([box.width, box.height], [640, 480]);
      // Held a while: the game reads the button as it is at its reads.
      await page.mouse.move(box.x + 2 * 100 + 1, box.y + 2 * 50 + 1);
      await page.mouse.down();
      await page.waitForTimeout(300);
      await page.mouse.up();
      await page.keyboard.press('KeyQ');
      await page.keyboard.press('Digit3');
      await page.keyboard.press('F5');
      const exit = await page.evaluate(() => Promise.race([window.talvon.exited,
        new Promise((resolve) => setTimeout(() => resolve({ message: 'timed out' }), 20000))]));
      await server.close();
      assert.equal(exit.message.trim(), 'clicked at 100, 50\nkeys 45 18 6');
    },
  ],
  [
    'a script error ends the game with the native message',
    async ({ browser }) => {
      for (const [name, body] of [
        ['count', 'Line(1, 2);'],
        ['reference', 'undefinedFunction();'],
        ['thrown', 'throw new TypeError("plain");'],
        ['method', 'CreateSurface(2, 2).setPixel(1);'],
        ['caught', 'try { Line(1); } catch (e) { ExitMessage("caught"); }'],
      ]) {
        const { native, web } = await runBoth(browser, name, `function game() {\n  ${body}\n}\n`);
        assert.deepEqual(web.lines.filter((l) => !l.includes('@')), native.lines.filter((l) => !l.includes('@')),
          name);
        assert.equal(web.code, native.code, name);
      }
    },
  ],
];

await runCases(cases, {
  setup: async () => ({ browser: await launchBrowser() }),
  teardown: async ({ browser }) => browser.close(),
});
