// The functions that hand their work to the running game: exit requests,
// music and sound, the map engine and its map, the party and doodads.
#include <string>

#include "engine/EngineAdditions.h"
#include "engine/EngineInterface.h"
#include "resources/Map.h"
#include "script/Library.h"
#include "script/ScriptValues.h"

namespace talvon::library {

namespace {

// The layer of the current map; null when no map is loaded or the index lies
// outside its layers.
MapLayer* CurrentLayer(int32_t index) {
  Map* map = CurrentEngine->GetMap();
  return map ? map->GetLayer(index) : nullptr;
}

// A function of one text argument that passes it to an added operation.
bool ForwardTextToAdditions(JSContext* cx, unsigned argc, JS::Value* vp, const char* name,
                            void (EngineAdditions::*operation)(const std::string&)) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  std::string text;
  if (!TextArgument(cx, args, name, text)) return false;
  if (EngineAdditions* additions = CurrentAdditions()) (additions->*operation)(text);
  return Finish(args, script);
}

PartyPlace CurrentPartyPlace() {
  EngineAdditions* additions = CurrentAdditions();
  return additions ? additions->GetPartyPlace() : PartyPlace();
}

int32_t PartyX() { return CurrentPartyPlace().x; }
int32_t PartyY() { return CurrentPartyPlace().y; }
int32_t PartyLayer() { return CurrentPartyPlace().layer; }
int32_t PartyDirection() { return CurrentPartyPlace().direction; }

}  // namespace

bool ScriptExit(JSContext*, unsigned, JS::Value*) {
  CurrentEngine->Exit();
  return false;
}

bool ScriptExitMessage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string message;
  if (!TextArgument(cx, args, "ExitMessage", message)) return false;
  if (EngineAdditions* additions = CurrentAdditions()) {
    additions->GameExitMessage(message);
  } else {
    CurrentEngine->ExitMessage(message);
  }
  return false;
}

bool ScriptChangeMusic(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ForwardText(cx, argc, vp, "ChangeMusic", &EngineInterface::ChangeMusic);
}

bool ScriptPlaySound(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ForwardText(cx, argc, vp, "PlaySound", &EngineInterface::PlaySound);
}

bool ScriptMapEngine(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Forward(cx, argc, vp, [] { CurrentEngine->MapEngine(); });
}

bool ScriptChangeMap(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ForwardText(cx, argc, vp, "ChangeMap", &EngineInterface::ChangeMap);
}

bool ScriptGetTile(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "GetTile", 3)) return false;
  int32_t cell[3];  // x, y, layer
  if (!IntArguments(cx, args, cell, 3)) return false;
  const MapLayer* layer = CurrentLayer(cell[2]);
  args.rval().set(Int31Value(layer ? layer->GetTile(cell[0], cell[1]) : -1));
  return ContinueUnlessError(script);
}

bool ScriptSetTile(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnInts<4>(cx, argc, vp, "SetTile", [](ScriptContext&, const Ints<4>& cell) {  // x, y, layer, tile
    if (MapLayer* layer = CurrentLayer(cell[2])) layer->SetTile(cell[0], cell[1], cell[3]);
  });
}

bool ScriptSetColorMask(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "SetColorMask", 2)) return false;
  RGBA color;
  int32_t milliseconds = 0;
  if (!ValueToRGBA(cx, args[0], color) || !ValueToInt(cx, args[1], milliseconds)) return false;
  CurrentEngine->SetColorMask(color, milliseconds);
  return Finish(args, script);
}

bool ScriptAddFrameHook(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "AddFrameHook", 2)) return false;
  int32_t interval = 0;
  std::string function;
  if (!ValueToInt(cx, args[0], interval) || !ValueToText(cx, args[1], function)) return false;
  CurrentEngine->AddFrameHook(interval, function);
  return Finish(args, script);
}

bool ScriptRemoveFrameHook(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ForwardText(cx, argc, vp, "RemoveFrameHook", &EngineInterface::RemoveFrameHook);
}

bool ScriptClearParty(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Forward(cx, argc, vp, [] { CurrentEngine->ClearParty(); });
}

bool ScriptAddPartyCharacter(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ForwardText(cx, argc, vp, "AddPartyCharacter", &EngineInterface::AddPartyCharacter);
}

bool ScriptSetDoodadFrame(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnInts<1>(cx, argc, vp, "SetDoodadFrame",
                      [](ScriptContext&, const Ints<1>& frame) { CurrentEngine->SetDoodadFrame(frame[0]); });
}

bool ScriptSetDoodadObstructive(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "SetDoodadObstructive", 1)) return false;
  CurrentEngine->SetDoodadObstructive(ValueToBool(args[0]));
  return Finish(args, script);
}

// Continues even when the calling script has an error recorded: the error
// then ends the script at the next function that looks.
bool ScriptPlayAnimation(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string name;
  if (!TextArgument(cx, args, "PlayAnimation", name)) return false;
  CurrentEngine->PlayAnimation(name);
  args.rval().setUndefined();
  return true;
}

bool ScriptGetPartyX(JSContext* cx, unsigned argc, JS::Value* vp) { return AnswerQuery(cx, argc, vp, PartyX); }
bool ScriptGetPartyY(JSContext* cx, unsigned argc, JS::Value* vp) { return AnswerQuery(cx, argc, vp, PartyY); }

bool ScriptGetPartyLayer(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerQuery(cx, argc, vp, PartyLayer);
}

bool ScriptGetPartyDirection(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerQuery(cx, argc, vp, PartyDirection);
}

// (x, y, layer, direction, in_line): with in_line the followers stand in a
// line behind the leader.
bool ScriptSetPartyPosition(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "SetPartyPosition", 4)) return false;
  Ints<4> place;  // x, y, layer, direction
  if (!IntArguments(cx, args, place, 4)) return false;
  if (EngineAdditions* additions = CurrentAdditions()) {
    additions->SetPartyPlace(PartyPlace{place[3], place[0], place[1], place[2]}, ValueToBool(args.get(4)));
  }
  return Finish(args, script);
}

bool ScriptAddRenderHook(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ForwardTextToAdditions(cx, argc, vp, "AddRenderHook", &EngineAdditions::AddRenderHook);
}

bool ScriptRemoveRenderHook(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ForwardTextToAdditions(cx, argc, vp, "RemoveRenderHook", &EngineAdditions::RemoveRenderHook);
}

}  // namespace talvon::library
