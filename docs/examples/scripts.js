// Included files: RequireScript runs a file of scripts/ once, EvaluateScript
// at every call, returning its last value.
RequireScript("lib/greet.js");
RequireScript("LIB\\Greet.js");   // the same file: it does not run again

function game() {
  console.log(Greet("Aino"), greetings);
  var level = EvaluateScript("lib/level.js");
  console.log(level.name, level.size.join("x"));
  try {
    EvaluateScript("lib/missing.js");
  } catch (e) {
    console.log("caught:", e.message);
  }
}
