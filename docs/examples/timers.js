// Timers and promise jobs run at the runtime's waits and flips: here, at the
// FlipScreen of the loop.
function game() {
  var log = [];
  var ticks = 0;
  var interval = setInterval(function () { if (++ticks == 3) clearInterval(interval); }, 100);
  var never = setTimeout(function () { log.push("never"); }, 50);
  clearTimeout(never);
  setTimeout(function (a, b) { log.push("timeout " + a + b); }, 200, "with ", "arguments");
  queueMicrotask(function () { log.push("microtask"); });
  (async function () {
    await new Promise(function (resolve) { setTimeout(resolve, 300); });
    log.push("awaited");
  })();
  var start = GetTime();
  while (GetTime() - start < 500) FlipScreen();
  console.log(log.join(", "), "| ticks:", ticks);
}
