// The movement a character holds: a queue of commands (face a direction,
// walk some pixels, wait some frames, call a script function) that it works
// through at its own speed, one frame at a time. Persons hold one each, and
// so does the party, whose leader it walks.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/ScriptCallback.h"

namespace talvon {

struct PersonCommand {
  enum Kind { kFace, kStep, kWait, kCall };
  Kind kind = kWait;
  int32_t direction = 0;   // kFace, kStep
  int32_t count = 0;       // kStep: pixels; kWait: frames
  ScriptCallbackPtr call;  // kCall
};

// What a queue moves: a character that can turn and try a pixel's step.
class MovingBody {
 public:
  virtual void Face(int direction) = 0;
  // A step of one pixel in the direction, facing it; false (and standing)
  // where it is obstructed.
  virtual bool Step(int direction) = 0;

 protected:
  ~MovingBody() = default;
};

class CommandQueue {
 public:
  // Speed in 1/256 pixels a frame.
  static constexpr int32_t kSpeedUnit = 256;

  void Push(PersonCommand command) { commands_.push_back(std::move(command)); }
  void Clear();
  bool IsEmpty() const { return commands_.empty(); }
  int32_t Speed() const { return speed_; }
  void SetSpeed(int32_t speed) { speed_ = speed; }

  // One frame: faces at once, walks as many pixels of step commands as its
  // speed has gathered (a step into an obstruction waits, trying again
  // next frame), counts a waiting frame, or reaches a call, which it
  // returns for the caller to make (it may change the queue, or remove
  // the character) and which ends the frame's commands. Null otherwise.
  ScriptCallbackPtr Advance(MovingBody& body);
  // Whether the last Advance moved the body.
  bool Moved() const { return moved_; }
  // For a walk that is not a command (following): the whole pixels this
  // frame's speed brings, with what it gathered before.
  int32_t TakePixels();

 private:
  std::deque<PersonCommand> commands_;
  int32_t speed_ = kSpeedUnit;
  int32_t gathered_ = 0;  // 1/256 pixels the walking may still spend
  bool moved_ = false;
};

}  // namespace talvon
