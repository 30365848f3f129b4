// Screen services over the loaded video driver: loading it, the screen size,
// resolution switches, presenting frames, clearing and fading.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace talvon {

// Loads system/video/<driver_name> and opens it at 320 x 240.
bool LoadVideoDriver(SDL_Window* window, const std::string& driver_name);
bool UnloadVideoDriver();
bool IsVideoDriverLoaded();

// Sizes a game may ask for: 1 to kMaxScreenSide pixels a side. The frame is
// presented as one texture of the game's size; 4096 is the largest that every
// renderer SDL may pick can hold, and wider than a 4K display.
constexpr int kMaxScreenSide = 4096;
bool IsScreenSizeSupported(int width, int height);

// Reopens the driver at another size; a failure ends the run.
void SwitchResolution(int width, int height);
// Clipping back to the whole screen, for what is drawn after a game.
void ClipToScreen();
int GetScreenWidth();
int GetScreenHeight();

void Flip();
void ClearScreen();
void FadeIn(uint32_t milliseconds);
void FadeOut(uint32_t milliseconds);

}  // namespace talvon
