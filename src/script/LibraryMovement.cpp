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

}  // namespace

CommandQueue* QueueOf(const char* function, const std::string& name) {
  if (name.empty())
    return IsPartyOrPerson(function, name) ? &CurrentMapEngine()->GetPersons().PartyCommands() : nullptr;
  MapPerson* person = PersonNamed(function, name);
  return person ? &person->commands : nullptr;
}

// (name, pixels a frame)
void ScriptSetPersonSpeed(Call& call) {
  const double speed = call.Number(1) > 0 ? call.Number(1) : 0;  // NaN too
  if (CommandQueue* queue = QueueOf(call.Name(), call.Text(0))) {
    queue->SetSpeed(static_cast<int32_t>(std::lround(std::min(speed, kMaxSpeed) * CommandQueue::kSpeedUnit)));
  }
}

void ScriptGetPersonSpeed(Call& call) {
  if (CommandQueue* queue = QueueOf(call.Name(), call.Text(0))) {
    call.ReturnNumber(static_cast<double>(queue->Speed()) / CommandQueue::kSpeedUnit);
  }
}

void ScriptClearPersonCommands(Call& call) {
  if (CommandQueue* queue = QueueOf(call.Name(), call.Text(0))) queue->Clear();
}

void ScriptIsCommandQueueEmpty(Call& call) {
  if (CommandQueue* queue = QueueOf(call.Name(), call.Text(0))) call.ReturnBool(queue->IsEmpty());
}

// (name, leader, distance): the leader a person's name, "" for the party,
// or null to stop following.
void ScriptSetPersonFollow(Call& call) {
  const bool stop = call.IsNull(1);
  MapPerson* person = PersonNamed(call.Name(), call.Text(0));
  if (!person || (!stop && !IsPartyOrPerson(call.Name(), call.Text(1)))) return;
  person->following = !stop;
  person->leader = stop ? std::string() : call.Text(1);
  person->follow_distance = std::max(call.Int(2), 0);
}

void ScriptSetTalkKey(Call& call) {
  if (MapEngine* engine = GameMapEngine()) engine->SetTalkKey(call.Int(0));
}

}  // namespace talvon::library
