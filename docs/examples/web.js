// The web's small APIs, on the game's clock.
function game() {
  var start = performance.now();
  var frames = 0;
  requestAnimationFrame(function step(now) {
    if (++frames < 3) requestAnimationFrame(step);
    else console.log("3 animation frames after", now - start, "ms");
  });
  for (var i = 0; i < 5; i++) FlipScreen();
  var bytes = new TextEncoder().encode("Hyvä €");
  console.log(bytes.length, "bytes:", new TextDecoder().decode(bytes));
  console.log(btoa("Talvon"), atob("VGFsdm9u"));
  var save = { hp: [12, 9], found: new Map([["key", true]]) };
  var copy = structuredClone(save);
  console.log(copy !== save, copy.hp.join(), copy.found.get("key"));
  console.log("self is the global:", self === globalThis);
}
