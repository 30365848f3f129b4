// How persons and the party move: their command queues and speed,
// following, and the talk key.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/MapEngine.h"
#include "script/Library.h"

namespace talvon::library {

namespace {

// The fastest a person walks, in pixels a frame.
constexpr double kMaxSpeed = 64;

// The pixels of `tiles` tile steps in the direction: a tile's width for a
// move with a sideways part, else its height.
int32_t TilePixels(const Call& call, int32_t direction, int32_t tiles) {
  const Tileset& tileset = CurrentMapEngine(call)->GetMap()->GetTileset();
  const int64_t size = direction % 4 == 0 ? tileset.GetTileHeight() : tileset.GetTileWidth();
  return static_cast<int32_t>(std::clamp<int64_t>(size * tiles, 0, INT32_MAX));
}

}  // namespace

CommandQueue* QueueOf(const Call& call, const std::string& name) {
  if (name.empty())
    return IsPartyOrPerson(call, name) ? &CurrentMapEngine(call)->GetPersons().PartyCommands() : nullptr;
  MapPerson* person = PersonNamed(call, name);
  return person ? &person->commands : nullptr;
}

bool MakePersonCommand(const Call& call, const Ints<3>& ints, PersonCommand& command) {
  const int32_t kind = ints[0];
  if (kind < 0 || kind >= kCommandCount) {
    EndWith(call, "command", std::to_string(kind), "is not a command");
    return false;
  }
  const bool turns = kind == kCommandFace || kind == kCommandStep || kind == kCommandStepTile;
  if (turns && (ints[1] < 0 || ints[1] > 7)) {
    EndWith(call, "direction", std::to_string(ints[1]), "is not 0 to 7");
    return false;
  }
  static const PersonCommand::Kind kKinds[] = {PersonCommand::kFace, PersonCommand::kStep, PersonCommand::kStep,
                                               PersonCommand::kWait, PersonCommand::kCall};
  command.kind = kKinds[kind];
  command.direction = turns ? ints[1] : 0;
  command.count = kind == kCommandStepTile ? TilePixels(call, ints[1], ints[2])
                  : kind == kCommandWait   ? ints[1]
                                           : ints[2];
  return true;
}

// (name, pixels a frame)
void ScriptSetPersonSpeed(Call& call) {
  const double speed = call.Number(1) > 0 ? call.Number(1) : 0;  // NaN too
  if (CommandQueue* queue = QueueOf(call, call.Text(0))) {
    queue->SetSpeed(static_cast<int32_t>(std::lround(std::min(speed, kMaxSpeed) * CommandQueue::kSpeedUnit)));
  }
}

void ScriptGetPersonSpeed(Call& call) {
  if (CommandQueue* queue = QueueOf(call, call.Text(0))) {
    call.ReturnNumber(static_cast<double>(queue->Speed()) / CommandQueue::kSpeedUnit);
  }
}

void ScriptClearPersonCommands(Call& call) {
  if (CommandQueue* queue = QueueOf(call, call.Text(0))) queue->Clear();
}

void ScriptIsCommandQueueEmpty(Call& call) {
  if (CommandQueue* queue = QueueOf(call, call.Text(0))) call.ReturnBool(queue->IsEmpty());
}

// (name, leader, distance): the leader a person's name, "" for the party,
// or null to stop following.
void ScriptSetPersonFollow(Call& call) {
  const bool stop = call.IsNull(1);
  MapPerson* person = PersonNamed(call, call.Text(0));
  if (!person || (!stop && !IsPartyOrPerson(call, call.Text(1)))) return;
  person->following = !stop;
  person->leader = stop ? std::string() : call.Text(1);
  person->follow_distance = std::max(call.Int(2), 0);
}

void ScriptSetTalkKey(Call& call) {
  if (MapEngine* engine = GameMapEngine(call)) engine->SetTalkKey(call.Int(0));
}

}  // namespace talvon::library
