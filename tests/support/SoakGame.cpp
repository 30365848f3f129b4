#include "support/SoakGame.h"

#include "support/AudioWriter.h"
#include "support/MapGameWriter.h"

namespace talvon::test {

namespace {

// The first part of the frames does the map changes, saves and surfaces (a
// share of each in every frame); sounds and music go on to the end.
std::string Script(const SoakSize& size) {
  const int frames = size.seconds * 60;
  const int busy = size.map_changes > 0 ? size.map_changes : 1;
  return "var total = " + std::to_string(frames) + ", busy = " + std::to_string(busy) + ";\n" +
         "var want = {changes: " + std::to_string(size.map_changes) + ", saves: " + std::to_string(size.save_files) +
         ", surfaces: " + std::to_string(size.surfaces) + "};\n" +
         R"(var done = {frames: 0, changes: 0, saves: 0, surfaces: 0};
var tenths = [], tenth_start = 0;
function share(kind) { return Math.ceil(want[kind] / busy); }
function tick() {
  var now = GetTime();
  if (done.frames == 0) tenth_start = now;
  ++done.frames;
  if (done.frames % Math.max(1, Math.floor(total / 10)) == 0) { tenths.push(now - tenth_start); tenth_start = now; }
  if (done.changes < want.changes) ChangeMap(++done.changes % 2 ? 'b.rmp' : 'a.rmp');
  for (var i = 0; i < share('saves') && done.saves < want.saves; ++i, ++done.saves) {
    var f = OpenFile('save' + done.saves);
    f.write('number', done.saves);
    f.write('text', 'save file number ' + done.saves);
  }
  for (var i = 0; i < share('surfaces') && done.surfaces < want.surfaces; ++i, ++done.surfaces) {
    var s = CreateSurface(24, 24, Blue);
    s.line(0, 0, 23, 23);
    var image = s.createImage();
  }
  if (done.frames % 20 == 0) PlaySound('blip.wav');
  if (done.frames % 300 == 0) ChangeMusic(done.frames % 600 ? 'tune.mid' : 'loop.wav');
  if (done.frames >= total) finish();
}
function finish() {
  var f = OpenFile('soak');
  for (var key in done) f.write(key, done[key]);
  for (var k = 0; k < tenths.length; ++k) f.write('ms' + k, tenths[k]);
  Exit();
}
function game() {
  AddPartyCharacter('hero.rss');
  ChangeMap('a.rmp');
  AddFrameHook(1, 'tick');
  MapEngine();
}
)";
}

}  // namespace

std::string WriteSoakGame(const RuntimeTree& tree, const SoakSize& size) {
  // The software driver, as a player's: the recording driver keeps a log of
  // every call, which over minutes of frames alone would reach a gigabyte.
  tree.SetEngineIni("[Video]\nDriver=software.so\n");
  const std::string game = tree.WriteGame("soak", Script(size));
  for (const char* name : {"a", "b"}) {
    MapFixture map = FieldMap(40, 30, 200, 200);
    map.entities = {PersonAt(150, 150, "hero.rss", 2)};
    tree.Write(std::string("games/soak/maps/") + name + ".rmp", AsBytes(EncodeMap(map)));
  }
  tree.Write("games/soak/spritesets/hero.rss", AsBytes(EncodeSpriteset(CharacterSpriteset(4, 3))));
  tree.Write("games/soak/sounds/blip.wav", WavFile(22050, 1, 50));
  tree.Write("games/soak/music/tune.mid", MidiNote(500));
  tree.Write("games/soak/music/loop.wav", WavFile(22050, 2, 300));
  return game;
}

}  // namespace talvon::test
