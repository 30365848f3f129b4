// Included by scripts.js: its functions and vars become the caller's globals.
var greetings = 0;
function Greet(name) {
  greetings++;
  return "Hello, " + name + "!";
}
greetings++;
