// The persons' part of a map frame (PersonStepper::StepPersons, then the
// party's keyed step against them, as the map engine's frame makes them) on
// a 200 x 200 map, with 200 persons walking command queues of back-and-forth
// steps, beside the same frame on the map with none. The difference over
// 200 is the cost of a walking person in each frame; a frame has 16.7 ms.
// Needs build/dist/system/video/software.so (the software_driver target).
#include <cstdio>

#include "engine/MapEngine.h"
#include "engine/Party.h"
#include "platform/host/FileSystem.h"
#include "resources/SpritesetCache.h"
#include "script/ScriptContext.h"
#include "support/BenchPlatform.h"
#include "support/FakeEngine.h"
#include "support/MapGameWriter.h"
#include "support/SoftwareVideo.h"
#include "support/Table.h"
#include "support/TempDir.h"
#include "support/Timing.h"

namespace talvon {
namespace {

constexpr int kPersons = 200;
constexpr int kLegs = 2000;  // steps queued per person: more than any round walks
constexpr double kFrameSeconds = 1.0 / 60;

// 20 columns of 10, 80 pixels apart: walking 32 pixels each way, none meets another.
void AddWalkers(MapEngine& map_engine) {
  for (int i = 0; i < kPersons; ++i) {
    MapPerson* person = map_engine.GetObjects().AddPerson("p" + std::to_string(i), "hero.rss",
                                                          PartyPlace{2, 100 + (i % 20) * 80, 100 + (i / 20) * 80, 0});
    person->obstructive = true;
    for (int leg = 0; leg < kLegs; ++leg) {
      person->commands.Push(PersonCommand{PersonCommand::kStep, leg % 2 ? 6 : 2, 32, nullptr});
    }
  }
}

int Run() {
  bench::SoftwareVideo video;
  if (!video.Open(320, 240)) return 1;
  test::TempDir dir;
  dir.Write("maps/plain.rmp", test::AsBytes(test::EncodeMap(test::FieldMap(200, 200, 1600, 1640))));
  dir.Write("spritesets/hero.rss", test::AsBytes(test::EncodeSpriteset(test::CharacterSpriteset(4, 3))));
  const std::string old_directory = host::GetCurrentDirectory();
  host::SetCurrentDirectory(dir.Path());
  int status = 1;
  {
    FakeEngine engine;
    Platform& platform = bench::BenchPlatform();
    SpritesetCache spritesets(platform.screen.Video(), platform.files);
    Party party(spritesets);
    const GameBehaviour behaviour;
    ScriptHost scripts(platform);
    MapEngine map_engine(platform, engine, spritesets, party, scripts, engine.ending, behaviour);
    party.AddCharacter("hero.rss");
    map_engine.ChangeMap("plain.rmp");
    PersonStepper& persons = map_engine.GetPersons();
    const PersonStepper::Caller call = [](const ScriptCallbackPtr&, const std::string&) { return true; };
    int step = 0;
    const auto frame = [&] {
      persons.StepPersons(call);
      party.Walk(++step % 2 ? 1 : -1, 0, [&](const Spriteset& s, int x, int y, int layer) {
        return persons.IsPartyObstructed(s, x, y, layer);
      });
    };
    if (map_engine.IsMapLoaded()) {
      const double none = bench::SecondsPerCall({frame})[0];
      AddWalkers(map_engine);
      const int x0 = map_engine.GetObjects().Persons()[0]->place.x;
      const double walking = bench::SecondsPerCall({frame})[0];
      const int x1 = map_engine.GetObjects().Persons()[0]->place.x;
      const double per_person = (walking - none) / kPersons;
      std::printf("frame's persons part, no persons       %8.2f us\n", none * 1e6);
      std::printf("frame's persons part, %d walking      %8.2f us (person 0 from x %d to %d)\n", kPersons,
                  walking * 1e6, x0, x1);
      std::printf("per walking person per frame           %8.3f us\n", per_person * 1e6);
      bench::TableRow("map frame's persons, 200 walking on 200 x 200", bench::Figure(walking * 1e6, "us"),
                      "a 60 Hz frame", walking / kFrameSeconds);
      bench::TableRow("a walking person, per frame", bench::Figure(per_person * 1e6, "us"), "a 60 Hz frame",
                      per_person / kFrameSeconds);
      status = x0 != x1 ? 0 : 1;
    } else {
      std::fprintf(stderr, "the map did not load: %s\n", engine.ending.Message().c_str());
    }
  }
  host::SetCurrentDirectory(old_directory);
  return status;
}

}  // namespace
}  // namespace talvon

int main() { return talvon::Run(); }
