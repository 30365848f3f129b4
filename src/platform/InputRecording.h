// Recorded input (--record FILE) and its replay (--replay FILE). Every input
// message the game receives is written with the frame it came in and the
// game's read of input that first saw it (reads are counted over the run:
// Input::Update, KeyPressed, GetKey, the mouse...). A replay hands each message
// to the message pump at the start of that same read, and the clock is
// driven by the frames in both runs, so a game that depends only on its input
// and its clock runs the same frames and writes the same saves again.
//
// The file is text: the header "talvon input 1", then the run's start
// (host::RunStart: "seed N", "date MS"; a recording without them starts from
// RunStart's defaults), then one event a line:
//   FRAME READ key-down|key-up|sys-key-down|sys-key-up VIRTUAL_KEY
//   FRAME READ mouse X Y
//   FRAME READ button-down|button-up BUTTON
//   FRAME READ stick X Y        (joystick and gamepad directions, -1 to 1)
//   FRAME READ end              (the recorded run ended)
// Closing the window is recorded as Alt+F4 (sys-key-down 115), which it is.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/StillPolling.h"
#include "platform/VideoDriverInterface.h"
#include "platform/host/Clock.h"
#include "platform/host/Window.h"

namespace talvon {

class MessagePump;
class Screen;

class InputRecording {
 public:
  // Replayed events reach input through the pump, as the window's do.
  InputRecording(const host::Clock& clock, MessagePump& pump) : clock_(clock), pump_(pump) {}
  InputRecording(const InputRecording&) = delete;
  InputRecording& operator=(const InputRecording&) = delete;

  // Both false with the reason; at most one of the two in a run. A recording
  // writes the run's start; a replay reads the whole file first, refuses a
  // damaged one, and gives the start it recorded.
  bool StartRecording(const std::string& path, const host::RunStart& start, std::string& error);
  // headless: a replay that runs out ends the run as closing the window
  // does; with a window the player's own input takes over.
  bool StartReplaying(const std::string& path, bool headless, host::RunStart& start, std::string& error);
  bool IsRecordedOrReplayed() const { return recording_.file || recording_.replayed; }

  // A headless run without a replay: no input can ever come, so a wait for
  // a key (OnInputWait, OnKeyAwaited) ends the run at once, saying so, with
  // exit code 1; a loop that only polls for input (OnInputPolled) ends it
  // the same way after a while.
  void StartWithoutInput();

  // Writes the end line and closes the recording; for every way the run ends.
  void Finish();

  // The message pump asks for each event: records an input event; while a
  // replay runs, only the replay's own and the window's close reach input.
  bool TakeWindowInput(const host::Event& event);

  // A read of the game's input begins and ends (reads may nest: only the
  // outermost counts). A replay delivers the messages due at the beginning.
  void BeginRead();
  void EndRead() { --recording_.read_depth; }
  // A read waits for input that only a message can bring (GetKey): a replay
  // that has nothing more to give ends or hands over to the player; one
  // whose next events belong to a later read went astray and gives them now.
  void OnInputWait();
  // A loop that polls for a key (a menu, an animation) found none yet.
  void OnKeyAwaited();

  // A game's script polled its input (KeysLeft, KeyPressed, AnyKeyPressed,
  // the mouse). Headless without a replay, a game that has done nothing but
  // poll and show the same frame for a while (StillPolling.h) is waiting for
  // input that cannot come: the run ends as at a wait for a key.
  void OnInputPolled();
  // The script read the clock: a loop that does may wait for a time, not a key.
  void OnClockRead() { recording_.still.Worked(); }
  // A frame is about to be shown on the screen (before the driver presents it).
  void OnFrameComposed(const Screen& screen);

  // The joystick and gamepad directions of this read: recorded when they
  // change, or, while a replay runs, replaced by the recorded ones.
  void ThroughRecordedSticks(int& x, int& y);

  // Every flip of the screen.
  void OnRecordedFrame() { ++recording_.frame; }

 private:
  // One line of a recording: a window event, a stick's directions, or the end.
  struct Recorded {
    unsigned long frame = 0;
    unsigned long read = 0;
    enum Kind { kWindow, kStick, kEnd } kind = kWindow;
    host::Event window;
    int x = 0;  // stick directions
    int y = 0;
  };

  void WriteLine(const std::string& event);
  void Record(const std::string& event);
  void WriteUnread();
  void Deliver(const host::Event& event);
  void EndReplay();
  void TellAstray(const char* format, unsigned long a, unsigned long b);
  void DeliverThrough(unsigned long read);
  [[noreturn]] void EndWithoutKeys();
  bool ShowsTheFrameBefore(const Screen& screen);
  static bool ParseEvent(const std::string& line, Recorded& event, std::string& reason);
  static bool ReadRecording(std::istream& in, std::vector<Recorded>& events, host::RunStart& start, std::string& error);

  // What one recording or replay keeps, made anew when it starts.
  struct Recording {
    std::FILE* file = nullptr;     // recording
    std::vector<Recorded> replay;  // replaying
    size_t next = 0;               // the next event to deliver
    bool replaying = false;
    bool replayed = false;  // a replay was started, however long it has run
    bool headless = false;
    bool no_input = false;    // headless without a replay
    bool delivering = false;  // the message pump is given a replayed event
    bool astray_told = false;
    unsigned long frame = 0;  // frames flipped so far
    unsigned long reads = 0;  // reads begun so far
    int read_depth = 0;
    std::vector<std::string> unread;  // recorded events no read has seen yet
    int stick_x = 0;
    int stick_y = 0;
    StillPolling still;       // headless without a replay
    std::vector<RGBA> shown;  // the last frame shown after a poll, while it may go on a span
    std::vector<RGBA> composed;
  };

  const host::Clock& clock_;
  MessagePump& pump_;
  Recording recording_;
};

}  // namespace talvon
