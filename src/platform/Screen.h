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

// Reopens the driver at another size; a failure ends the run.
void SwitchResolution(int width, int height);
int GetScreenWidth();
int GetScreenHeight();

void Flip();
void ClearScreen();
void FadeIn(uint32_t milliseconds);
void FadeOut(uint32_t milliseconds);

}  // namespace talvon
