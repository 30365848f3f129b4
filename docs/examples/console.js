// console writes one line to standard error per call.
function game() {
  console.log("party", { x: 160, hp: [12, 9] }, 3);
  console.info("a string", "stays as it is");
  console.warn([1, "two", null]);
  console.error(new Error("an error is written by its string form"));
  console.debug("two\nlines become one");
}
