/*
 * Runs one frame of the persons' and the party's scripted movement, and finds who is touched or
 * talked to. StepPersons calls each person's update function, then works its command queue or,
 * when that is empty, follows its leader. PersonBody and PartyBody turn the queue's single-pixel
 * steps into moves tested against the map, the doodads and the characters. Script functions run
 * through the given Caller, and a false from it stops the work at once and is passed up to the
 * caller.
 */
#include "engine/PersonStepper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/Collision.h"
#include "engine/Walking.h"

namespace talvon {
namespace {

// Whether `box` would newly overlap a blocker's: one it overlaps already, at
// `from`, does not hold it, so a character that was put inside another can
// walk out of it.
bool Blocks(const PixelBox& blocker, const PixelBox& box, const PixelBox& from) {
  // A blocker spanning 10 to 20 stops a box coming from 0 to 9 into 1 to 10, but not one that goes
  // from 5 to 14 to 4 to 13, as that overlapped it before.
  return blocker.Overlaps(box) && !blocker.Overlaps(from);
}

PixelBox BoxOf(const Spriteset& spriteset, const PartyPlace& place) { return BaseBoxAt(spriteset, place.x, place.y); }

}  // namespace

// One point for each direction, just outside the middle of the base's sides and at its corners. A
// base from 0 to 15 reaches 15 / 2 + 2 = 9 pixels from the position; without a spriteset the reach
// is 1.
std::array<std::array<int64_t, 2>, 8> TouchPoints(const Spriteset* spriteset, int64_t x, int64_t y) {
  const int64_t rx = spriteset ? std::abs(spriteset->GetBaseX1() - spriteset->GetBaseX2()) / 2 + 2 : 1;
  const int64_t ry = spriteset ? std::abs(spriteset->GetBaseY1() - spriteset->GetBaseY2()) / 2 + 2 : 1;
  std::array<std::array<int64_t, 2>, 8> points;
  for (int d = 0; d < kDirectionCount; ++d) points[d] = {x + DirectionDx(d) * rx, y + DirectionDy(d) * ry};
  return points;
}

// A person as its commands move it: a pixel at a time, against what
// obstructs it, animating as it walks.
class PersonStepper::PersonBody : public MovingBody {
 public:
  PersonBody(const PersonStepper& stepper, MapPerson& person) : stepper_(stepper), person_(person) {}
  void Face(int direction) override { person_.place.direction = direction; }
  bool Step(int direction) override { return Walk(direction, false); }

  // With `slide`, a move into an obstacle slides past it as the party's does.
  bool Walk(int direction, bool slide) {
    PartyPlace& place = person_.place;
    place.direction = direction;
    int x = place.x + DirectionDx(direction);
    int y = place.y + DirectionDy(direction);
    // The test reads the person's present place as the start of the move, so the place must not
    // change until the move is settled.
    const FreeTest free = [this](int at_x, int at_y) { return !stepper_.IsObstructed(person_, at_x, at_y); };
    if (slide) {
      SlideMove(x, y, place.x, place.y, free);
    } else if (!free(x, y)) {
      return false;
    }
    if (x == place.x && y == place.y) return false;
    place.x = x;
    place.y = y;
    AnimateWalk(*person_.spriteset, direction, person_.frame, person_.walk_countdown);
    return true;
  }

 private:
  const PersonStepper& stepper_;
  MapPerson& person_;
};

// The party as its commands move it: the leader steps, the followers take
// its trail.
class PersonStepper::PartyBody : public MovingBody {
 public:
  explicit PartyBody(PersonStepper& stepper) : stepper_(stepper) {}
  void Face(int direction) override { stepper_.party_.Face(direction); }
  // Without sliding, an obstructed step fails and its command stays in the queue for the next
  // frame.
  bool Step(int direction) override {
    return stepper_.party_.Walk(
        DirectionDx(direction), DirectionDy(direction),
        [this](const Spriteset& spriteset, int x, int y, int layer) {
          return stepper_.IsPartyObstructed(spriteset, x, y, layer);
        },
        false);
  }

 private:
  PersonStepper& stepper_;
};

bool PersonStepper::IsObstructed(const MapPerson& person, int x, int y) const {
  // Passing through also skips the map, its edges and the doodads.
  if (person.pass_through) return false;
  const PixelBox box = BaseBoxAt(*person.spriteset, x, y);
  // The qualifier is needed: this method's own name hides the function that tests map and doodads.
  if (talvon::IsObstructed(map_, objects_, box, person.place.layer, behaviour_.edges_block)) return true;
  const PixelBox from = BoxOf(*person.spriteset, person.place);
  // Party members block whatever their number; unlike persons they have no flag to turn that off.
  for (const PartyMember& member : party_.Members()) {
    if (member.place.layer == person.place.layer && Blocks(BoxOf(*member.spriteset, member.place), box, from))
      return true;
  }
  for (const auto& other : objects_.Persons()) {
    if (other.get() == &person || !other->obstructive || other->removed || other->place.layer != person.place.layer)
      continue;
    if (Blocks(BoxOf(*other->spriteset, other->place), box, from)) return true;
  }
  return false;
}

bool PersonStepper::IsPartyObstructed(const Spriteset& spriteset, int x, int y, int layer) const {
  const PixelBox box = BaseBoxAt(spriteset, x, y);
  // For an empty party the start equals the target, so no person can block: whatever overlaps the
  // box overlapped the start too.
  if (talvon::IsObstructed(map_, objects_, box, layer, behaviour_.edges_block)) return true;
  // The leader's member stands where the party stood before this move.
  const PixelBox from = party_.Members().empty() ? box : BoxOf(spriteset, party_.Members().front().place);
  for (const auto& person : objects_.Persons()) {
    if (!person->obstructive || person->removed || person->place.layer != layer) continue;
    if (Blocks(BoxOf(*person->spriteset, person->place), box, from)) return true;
  }
  return false;
}

bool PersonStepper::StepPersons(const Caller& call) {
  // The hold keeps removed persons in the list, so the indices do not shift and the person being
  // stepped is not freed by its own removal.
  objects_.Hold();
  bool going_on = true;
  // By index: a call may add persons (they start next frame) or end the map.
  const size_t count = objects_.Persons().size();
  // The count taken beforehand leaves out persons added during the loop; the second bound ends it
  // if the list was emptied.
  for (size_t i = 0; going_on && i < count && i < objects_.Persons().size(); ++i) {
    MapPerson& person = *objects_.Persons()[i];
    if (!person.removed) going_on = StepPerson(person, call);
  }
  objects_.EndHold();
  return going_on;
}

// The update function first; the person may be gone after it.
bool PersonStepper::StepPerson(MapPerson& person, const Caller& call) {
  const std::string name = person.name;
  // The function and the name are copied because the call may remove the person, which clears its
  // on_update. After a false result the person is not touched again.
  if (ScriptCallbackPtr update = person.on_update) {
    if (!call(update, name)) return false;
    if (person.removed) return true;
  }
  if (person.commands.IsEmpty()) {
    if (person.following) Follow(person);
    return true;
  }
  PersonBody body(*this, person);
  if (ScriptCallbackPtr function = person.commands.Advance(body)) return call(function, name);
  return true;
}

// Walks towards the leader, a pixel at a time at the person's speed,
// sliding around what is in the way, until within its distance.
void PersonStepper::Follow(MapPerson& person) {
  PartyPlace target;
  if (!PlaceOf(person.leader, target)) return;
  PersonBody body(*this, person);
  // Fractions carry over: at speed 384 the frames bring 1 and 2 pixels in turn. Whole pixels left
  // when the person arrives or is stopped are dropped, not saved.
  for (int32_t pixels = person.commands.TakePixels(); pixels > 0; --pixels) {
    const int dx = target.x - person.place.x;
    const int dy = target.y - person.place.y;
    // The second test matters for a negative distance, where a person on its target would
    // otherwise have no direction to walk in.
    if (std::hypot(dx, dy) <= person.follow_distance || (dx == 0 && dy == 0)) return;
    // Straight along the longer axis until the shorter one is as long.
    const int sx = std::abs(dx) * 2 >= std::abs(dy) ? (dx > 0) - (dx < 0) : 0;
    const int sy = std::abs(dy) * 2 >= std::abs(dx) ? (dy > 0) - (dy < 0) : 0;
    if (!body.Walk(DirectionOf(sx, sy), true)) return;
  }
}

bool PersonStepper::StepPartyCommands(const Caller& call, bool& moved) {
  moved = false;
  if (party_commands_.IsEmpty()) return true;
  PartyBody body(*this);
  ScriptCallbackPtr function = party_commands_.Advance(body);
  // Set before the call, so the caller learns of the move even when the function ends the run.
  moved = party_commands_.Moved();
  return !function || call(function, "");
}

bool PersonStepper::TouchesLeader(const MapPerson& person) const {
  const Spriteset* leader = party_.Leader();
  if (!leader || person.place.layer != party_.Place().layer) return false;
  const PixelBox box = BoxOf(*person.spriteset, person.place);
  const auto points = TouchPoints(leader, party_.Place().x, party_.Place().y);
  return std::any_of(points.begin(), points.end(), [&](const auto& p) { return box.Contains(p[0], p[1]); });
}

bool PersonStepper::Activate(bool talk, const Caller& call) {
  const Spriteset* leader = party_.Leader();
  if (!leader) return true;
  std::vector<std::string> touched;
  const PartyPlace& at = party_.Place();
  // The mask keeps the index within the eight points.
  const auto facing = TouchPoints(leader, at.x, at.y)[at.direction & 7];
  const MapPerson* talked =
      talk ? PersonAt(static_cast<int>(facing[0]), static_cast<int>(facing[1]), at.layer) : nullptr;
  // This pass makes no calls, so the list cannot change under it and the person found for talking
  // is still there afterwards. A touch function is due just in the frame the touching begins;
  // `touched` is kept up to date for persons without one too.
  for (const auto& person : objects_.Persons()) {
    if (person->removed) continue;
    const bool touching = TouchesLeader(*person);
    if (touching && !person->touched && person->on_touch) touched.push_back(person->name);
    person->touched = touching;
  }
  if (talked && talked->on_talk && !call(talked->on_talk, talked->name)) return false;
  // Looked up again by name: a call may have removed or added persons.
  for (const std::string& name : touched) {
    const MapPerson* person = objects_.FindPerson(name);
    if (person && person->on_touch && !call(person->on_touch, name)) return false;
  }
  return true;
}

bool PersonStepper::HasTalkers() const {
  const auto& persons = objects_.Persons();
  return std::any_of(persons.begin(), persons.end(), [](const auto& p) { return !p->removed && p->on_talk; });
}

// Whole queues go, walking and waiting included, since a queue may hold calls. The persons
// themselves stay on the map.
void PersonStepper::DropFunctions() {
  party_commands_.Clear();
  for (const auto& person : objects_.Persons()) {
    person->commands.Clear();
    person->on_update = person->on_talk = person->on_touch = nullptr;
  }
}

// Where persons overlap, the one added first is found.
const MapPerson* PersonStepper::PersonAt(int x, int y, int layer) const {
  for (const auto& person : objects_.Persons()) {
    if (person->removed || person->place.layer != layer) continue;
    if (BoxOf(*person->spriteset, person->place).Contains(x, y)) return person.get();
  }
  return nullptr;
}

// An empty name means the party. The result is false for an unknown name and for a party without
// members, though in the latter case `place` has been written.
bool PersonStepper::PlaceOf(const std::string& name, PartyPlace& place, const Spriteset** spriteset) const {
  const Spriteset* found = nullptr;
  if (name.empty()) {
    found = party_.Leader();
    place = party_.Place();
  } else if (const MapPerson* person = objects_.FindPerson(name)) {
    found = person->spriteset;
    place = person->place;
  }
  if (spriteset) *spriteset = found;
  return found != nullptr;
}

// Tests the points around `one` against the box of `other`, so swapping the names can change the
// answer when their bases differ in size.
bool PersonStepper::IsTouching(const std::string& one, const std::string& other) const {
  PartyPlace a, b;
  const Spriteset* sa = nullptr;
  const Spriteset* sb = nullptr;
  if (!PlaceOf(one, a, &sa) || !PlaceOf(other, b, &sb) || a.layer != b.layer) return false;
  const PixelBox box = BoxOf(*sb, b);
  const auto points = TouchPoints(sa, a.x, a.y);
  return std::any_of(points.begin(), points.end(), [&](const auto& p) { return box.Contains(p[0], p[1]); });
}

}  // namespace talvon
