#include "engine/PersonCommands.h"

namespace talvon {

void CommandQueue::Clear() {
  commands_.clear();
  gathered_ = 0;
}

int32_t CommandQueue::TakePixels() {
  gathered_ += speed_;
  const int32_t pixels = gathered_ / kSpeedUnit;
  gathered_ %= kSpeedUnit;
  return pixels;
}

ScriptCallbackPtr CommandQueue::Advance(MovingBody& body) {
  moved_ = false;
  bool walking = false;  // the frame's speed has been added
  while (!commands_.empty()) {
    PersonCommand& command = commands_.front();
    switch (command.kind) {
      case PersonCommand::kFace:
        body.Face(command.direction);
        commands_.pop_front();
        continue;
      case PersonCommand::kWait:
        if (--command.count <= 0) commands_.pop_front();
        gathered_ = 0;
        return nullptr;
      case PersonCommand::kCall: {
        ScriptCallbackPtr call = std::move(command.call);
        commands_.pop_front();
        gathered_ = 0;
        return call;
      }
      case PersonCommand::kStep:
        break;
    }
    if (command.count <= 0) {  // a step of no pixels only turns
      body.Face(command.direction);
      commands_.pop_front();
      continue;
    }
    if (!walking) {
      gathered_ += speed_;
      walking = true;
    }
    // The pixels left of a finished step go on into the next one, so a
    // walk of several steps keeps an even pace.
    while (command.count > 0 && gathered_ >= kSpeedUnit) {
      if (!body.Step(command.direction)) {
        gathered_ = 0;
        return nullptr;
      }
      moved_ = true;
      gathered_ -= kSpeedUnit;
      --command.count;
    }
    if (command.count > 0) return nullptr;
    commands_.pop_front();
    if (commands_.empty() || commands_.front().kind != PersonCommand::kStep) gathered_ = 0;
  }
  return nullptr;
}

}  // namespace talvon
