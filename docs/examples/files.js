// A file in the game's save directory: write keeps a number, a boolean or
// text; read answers in the kind of its default, or with the default when the
// key was never written.
function game() {
  var file = OpenFile("example.dat");
  file.write("gold", 120);
  file.write("has_key", true);
  file.write("hero", "Aino");
  file.write("speed", 1.5);
  console.log(file.read("gold", 0), file.read("has_key", false), file.read("hero", ""), file.read("speed", 0.5));
  console.log(file.read("gold", ""), typeof file.read("gold", ""));  // the same entry as text
  console.log(file.read("speed", 0));                                 // read as an integer
  console.log(file.read("missing", 42), file.read("missing", "none"));
}
