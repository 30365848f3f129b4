// Recorded input (--record FILE) and its replay (--replay FILE). Every input
// message the game receives is written with the frame it came in and the
// game's read of input that first saw it (reads are counted over the run:
// UpdateInput, KeyPressed, GetKey, the mouse...). A replay hands each message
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

#include <string>

#include "platform/host/Clock.h"
#include "platform/host/Window.h"

namespace talvon {

// Both false with the reason; at most one of the two in a run. A recording
// writes the run's start; a replay reads the whole file first, refuses a
// damaged one, and gives the start it recorded.
bool StartRecordingInput(const std::string& path, const host::RunStart& start, std::string& error);
// headless: a replay that runs out ends the run as closing the window does;
// with a window the player's own input takes over.
bool StartReplayingInput(const std::string& path, bool headless, host::RunStart& start, std::string& error);
bool IsInputRecordedOrReplayed();

// A headless run without a replay: no input can ever come, so a wait for a
// key (OnInputWait, OnKeyAwaited) ends the run at once, saying so, with exit
// code 1; a loop that only polls for input (OnInputPolled) ends it the
// same way after a while.
void StartWithoutInput();

// Writes the end line and closes the recording; for every way the run ends.
void FinishInputRecording();

// The message pump asks for each event: records an input event; while
// a replay runs, only the replay's own and the window's close reach input.
bool TakeWindowInput(const host::Event& event);

// A read of the game's input begins and ends (reads may nest: only the
// outermost counts). A replay delivers the messages due at the beginning.
void BeginInputRead();
void EndInputRead();
// A read waits for input that only a message can bring (GetKey): a replay
// that has nothing more to give ends or hands over to the player; one whose
// next events belong to a later read went astray and gives them now.
void OnInputWait();
// A loop that polls for a key (a menu, an animation) found none yet.
void OnKeyAwaited();

// A game's script polled its input (KeysLeft, KeyPressed, AnyKeyPressed, the
// mouse). Headless without a replay, a game that has done nothing but poll
// and show the same frame for a while (StillPolling.h) is waiting for input
// that cannot come: the run ends as at a wait for a key.
void OnInputPolled();
// The script read the clock: a loop that does may wait for a time, not a key.
void OnClockRead();
// A frame is about to be shown (before the driver presents it).
void OnFrameComposed();

// The joystick and gamepad directions of this read: recorded when they
// change, or, while a replay runs, replaced by the recorded ones.
void ThroughRecordedSticks(int& x, int& y);

// Every flip of the screen.
void OnRecordedFrame();

}  // namespace talvon
