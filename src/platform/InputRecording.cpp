#include "platform/InputRecording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/MessagePump.h"
#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "platform/host/Clock.h"
#include "platform/host/KeyMap.h"

namespace talvon {
namespace {

using host::EventType;

constexpr char kHeader[] = "talvon input 1";
// A recording of hours of play is a few megabytes; anything much larger is
// no recording of ours.
constexpr std::streamoff kMaxFileBytes = 256 << 20;

struct Names {
  EventType type;
  char name[16];
};
constexpr Names kEventNames[] = {
    {EventType::kKeyDown, "key-down"},    {EventType::kKeyUp, "key-up"},    {EventType::kSysKeyDown, "sys-key-down"},
    {EventType::kSysKeyUp, "sys-key-up"}, {EventType::kMouseMove, "mouse"}, {EventType::kButtonDown, "button-down"},
    {EventType::kButtonUp, "button-up"},
};

const char* NameOf(EventType type) {
  for (const Names& names : kEventNames)
    if (names.type == type) return names.name;
  return nullptr;
}

}  // namespace

// An event is written with the read that first sees it and that read's frame.
void InputRecording::WriteLine(const std::string& event) {
  std::fprintf(recording_.file, "%lu %lu %s\n", recording_.frame, recording_.reads, event.c_str());
  std::fflush(recording_.file);  // a run that is killed keeps what it recorded
}

// A message pumped inside a read is seen by it; one pumped between reads
// waits for the next read.
void InputRecording::Record(const std::string& event) {
  if (recording_.read_depth > 0) {
    WriteLine(event);
  } else {
    recording_.unread.push_back(event);
  }
}

void InputRecording::WriteUnread() {
  for (const std::string& event : recording_.unread) WriteLine(event);
  recording_.unread.clear();
}

// --- Reading a recording --------------------------------------------------

namespace {

bool InRange(long value, long low, long high) { return value >= low && value <= high; }

}  // namespace

// One line into event; false with the reason.
bool InputRecording::ParseEvent(const std::string& line, Recorded& event, std::string& reason) {
  std::istringstream words(line);
  long frame = -1;
  long read = -1;
  std::string kind;
  if (!(words >> frame >> read >> kind) || frame < 0 || read < 0) {
    reason = "expected a frame, a read and an event";
    return false;
  }
  event.frame = static_cast<unsigned long>(frame);
  event.read = static_cast<unsigned long>(read);
  long a = 0;
  long b = 0;
  bool fits = true;
  if (kind == "end") {
    event.kind = Recorded::kEnd;
  } else if (kind == "stick") {
    event.kind = Recorded::kStick;
    fits = static_cast<bool>(words >> a >> b) && InRange(a, -1, 1) && InRange(b, -1, 1);
    event.x = static_cast<int>(a);
    event.y = static_cast<int>(b);
  } else if (kind == "mouse") {
    fits = static_cast<bool>(words >> a >> b) && InRange(a, 0, 0xFFFF) && InRange(b, 0, 0xFFFF);
    event.window = host::Event{EventType::kMouseMove, 0, static_cast<int>(a), static_cast<int>(b)};
  } else {
    const Names* names = nullptr;
    for (const Names& candidate : kEventNames)
      if (kind == candidate.name) names = &candidate;
    if (!names) {
      reason = "unknown event '" + kind + "'";
      return false;
    }
    const bool button = names->type == EventType::kButtonDown || names->type == EventType::kButtonUp;
    fits = static_cast<bool>(words >> a) && InRange(a, 0, button ? 2 : 255);
    event.window = host::Event{names->type, static_cast<int>(a)};
  }
  std::string rest;
  if (!fits || (words >> rest)) {
    reason = "bad values for '" + kind + "'";
    return false;
  }
  return true;
}

namespace {

// A line of the run's start ("seed N", "date MS"); false for any other.
bool ParseStart(const std::string& line, host::RunStart& start) {
  std::istringstream words(line);
  std::string name, rest;
  double value = -1;
  if (!(words >> name >> value) || (words >> rest) || value < 0) return false;
  if (name == "seed" && value <= 4294967295.0 && value == static_cast<double>(static_cast<uint32_t>(value))) {
    start.seed = static_cast<uint32_t>(value);
    return true;
  }
  if (name == "date" && value <= 8.64e15) {  // the last date a script's Date holds
    start.date = value;
    return true;
  }
  return false;
}

}  // namespace

bool InputRecording::ReadRecording(std::istream& in, std::vector<Recorded>& events, host::RunStart& start,
                                   std::string& error) {
  std::string line;
  if (!std::getline(in, line) || line != kHeader) {
    error = "it does not start with '" + std::string(kHeader) + "'";
    return false;
  }
  for (unsigned long number = 2; std::getline(in, line); ++number) {
    if (line.empty() || (events.empty() && ParseStart(line, start))) continue;
    Recorded event;
    std::string reason;
    if (!ParseEvent(line, event, reason)) {
      error = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
    if (!events.empty() && (event.read < events.back().read || event.frame < events.back().frame)) {
      error = "line " + std::to_string(number) + ": goes back in time";
      return false;
    }
    events.push_back(event);
  }
  return true;
}

// --- Replaying ------------------------------------------------------------

// Gives the message pump an event as if the window had sent it.
void InputRecording::Deliver(const host::Event& event) {
  recording_.delivering = true;
  pump_.HandleEvent(event);
  recording_.delivering = false;
}

// The replay has given everything: headless, the run ends as the window's
// close ends it; with a window, the player takes over.
void InputRecording::EndReplay() {
  recording_.replaying = false;
  std::fprintf(stderr, "The replayed input ended at frame %lu\n", recording_.frame);
  if (recording_.headless) Deliver(host::Event{EventType::kSysKeyDown, host::kVkF4});
}

// Said once: the game did not run as it did when it was recorded.
void InputRecording::TellAstray(const char* format, unsigned long a, unsigned long b) {
  if (recording_.astray_told) return;
  recording_.astray_told = true;
  std::fprintf(stderr, format, a, b);
}

// Delivers the events of the reads up to `read`. A recording of no events
// (a run that read nothing) ends at the first read, whatever its frame.
void InputRecording::DeliverThrough(unsigned long read) {
  std::vector<Recorded>& events = recording_.replay;
  if (events.empty()) return EndReplay();
  while (recording_.next < events.size() && events[recording_.next].read <= read) {
    const Recorded& event = events[recording_.next++];
    if (event.frame != recording_.frame) {
      TellAstray("The replay went astray: input of frame %lu came at frame %lu\n", event.frame, recording_.frame);
    }
    if (event.kind == Recorded::kEnd) return EndReplay();
    if (event.kind == Recorded::kStick) {
      recording_.stick_x = event.x;
      recording_.stick_y = event.y;
    } else {
      Deliver(event.window);
    }
  }
  if (recording_.next == events.size() && recording_.replaying && recording_.reads > events.back().read) EndReplay();
}

void InputRecording::EndWithoutKeys() {
  pump_.EndRunWithError(
      "Error: The game waits for a key, and a headless run has no keys (give it some with --replay FILE)");
}

// Whether the frame about to be shown is the one shown before it; a driver
// that cannot read its frame shows a new one every time.
bool InputRecording::ShowsTheFrameBefore(const Screen& screen) {
  const int width = screen.Width();
  const int height = screen.Height();
  const VideoDriver& video = screen.Video();
  std::vector<RGBA>& composed = recording_.composed;
  composed.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (composed.empty() || !video.DirectGrab || !video.DirectGrab(0, 0, width, height, composed.data())) {
    recording_.shown.clear();
    return false;
  }
  const bool same = composed.size() == recording_.shown.size() &&
                    std::memcmp(composed.data(), recording_.shown.data(), composed.size() * sizeof(RGBA)) == 0;
  recording_.shown.swap(composed);
  return same;
}

bool InputRecording::StartRecording(const std::string& path, const host::RunStart& start, std::string& error) {
  recording_ = Recording{};
  recording_.file = std::fopen(path.c_str(), "w");
  if (!recording_.file) {
    error = std::strerror(errno);
    return false;
  }
  std::fprintf(recording_.file, "%s\nseed %lu\ndate %.0f\n", kHeader, static_cast<unsigned long>(start.seed),
               start.date);
  std::fflush(recording_.file);
  return true;
}

bool InputRecording::StartReplaying(const std::string& path, bool headless, host::RunStart& start, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "it cannot be opened";
    return false;
  }
  if (in.tellg() > kMaxFileBytes) {
    error = "it is too large";
    return false;
  }
  in.seekg(0);
  std::vector<Recorded> events;
  start = host::RunStart{};
  if (!ReadRecording(in, events, start, error)) return false;
  recording_ = Recording{};
  recording_.replay = std::move(events);
  recording_.replaying = recording_.replayed = true;
  recording_.headless = headless;
  return true;
}

void InputRecording::StartWithoutInput() {
  recording_.no_input = true;
  recording_.still = StillPolling(!clock_.WaitsInRealTime());
}

void InputRecording::Finish() {
  if (!recording_.file) return;
  ++recording_.reads;  // no read sees what came after the last one
  recording_.unread.clear();
  WriteLine("end");
  std::fclose(recording_.file);
  recording_.file = nullptr;
}

bool InputRecording::TakeWindowInput(const host::Event& event) {
  const char* name = NameOf(event.type);
  if (!name) return true;  // not input
  if (recording_.replaying && !recording_.delivering) {
    // The window's close is the player's, and always ends the run.
    return event.type == EventType::kSysKeyDown && event.code == host::kVkF4;
  }
  if (recording_.file) {
    std::string line = name;
    if (event.type == EventType::kMouseMove) {
      line += " " + std::to_string(event.x) + " " + std::to_string(event.y);
    } else {
      line += " " + std::to_string(event.code);
    }
    Record(line);
  }
  return true;
}

void InputRecording::BeginRead() {
  if (recording_.read_depth++ > 0) return;
  ++recording_.reads;
  if (recording_.replaying) DeliverThrough(recording_.reads);
  if (recording_.file) WriteUnread();
}

void InputRecording::OnInputWait() {
  OnKeyAwaited();
  if (!recording_.replaying) return;
  if (recording_.next == recording_.replay.size()) return EndReplay();
  // On its track a replay never leaves a read waiting: the recorded read got
  // its key at its start. Astray, the next read's events come now, not never.
  const Recorded& next = recording_.replay[recording_.next];
  TellAstray(
      "The replay went astray: the game waited for a key at frame %lu, where the recorded run read on "
      "to frame %lu\n",
      recording_.frame, next.frame);
  DeliverThrough(next.read);
}

void InputRecording::OnKeyAwaited() {
  if (recording_.no_input) EndWithoutKeys();
}

void InputRecording::OnInputPolled() {
  if (recording_.no_input && recording_.still.Polled(clock_.GetTime())) EndWithoutKeys();
}

void InputRecording::OnFrameComposed(const Screen& screen) {
  if (!recording_.no_input) return;
  const bool polled = recording_.still.PolledSinceFrame();
  if (!polled) recording_.shown.clear();  // not kept: the next frame is not compared with it
  recording_.still.Shown(polled && ShowsTheFrameBefore(screen));
}

void InputRecording::ThroughRecordedSticks(int& x, int& y) {
  if (recording_.replaying) {
    x = recording_.stick_x;
    y = recording_.stick_y;
  } else if (recording_.file && (x != recording_.stick_x || y != recording_.stick_y)) {
    recording_.stick_x = x;
    recording_.stick_y = y;
    Record("stick " + std::to_string(x) + " " + std::to_string(y));
  }
}

}  // namespace talvon
