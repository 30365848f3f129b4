// The web player's driver as the host finds it linked in (platform/host/web/
// LinkedLibrary.h): its file name in system/video, as engine.ini names it,
// and its entry points by name.
#include "platform/host/web/LinkedLibrary.h"

#include "platform/VideoDriverHost.h"
#include "platform/VideoDriverInterface.h"

using talvon::ImageHandle;
using talvon::RGBA;

extern "C" {
// C linkage keeps these names free of type information, so the linker can't notice a declaration
// that differs from its definition. Just their addresses are used here.
uint32_t ConnectVideoDriver(const TalvonDriverHost* host);
bool InitVideoDriver(void* window, int width, int height);
bool CloseVideoDriver();
bool FlipScreen();
bool SetClippingRectangle(int x, int y, int width, int height);
bool GetClippingRectangle(int* x, int* y, int* width, int* height);
bool ApplyColorMask(RGBA color);
ImageHandle CreateImage(int width, int height, const RGBA* pixels);
ImageHandle GrabImage(int x, int y, int width, int height);
bool DestroyImage(ImageHandle image);
bool BlitImage(ImageHandle image, int x, int y);
int GetImageWidth(ImageHandle image);
int GetImageHeight(ImageHandle image);
RGBA* LockImage(ImageHandle image);
bool UnlockImage(ImageHandle image);
bool DirectBlit(int x, int y, int width, int height, const RGBA* pixels, int mode);
bool DirectGrab(int x, int y, int width, int height, RGBA* pixels);
}

// Makes the text and the address from one token, so the two can't disagree. The cast drops the
// function's type: a caller must cast back to the exact signature.
#define TALVON_ENTRY(name) \
  { #name, reinterpret_cast < void*>(&name) }

// A const at namespace scope is otherwise local to its file in C++; extern "C" gives it external
// linkage and an unmangled name.
extern "C" const char talvon_linked_driver_name[] = "software.so";

// The null pair marks the end for a reader who sees no array length, so new entries go before it.
extern "C" const talvon::host::LinkedEntryPoint talvon_linked_driver_entry_points[] = {
    TALVON_ENTRY(ConnectVideoDriver),
    TALVON_ENTRY(InitVideoDriver),
    TALVON_ENTRY(CloseVideoDriver),
    TALVON_ENTRY(FlipScreen),
    TALVON_ENTRY(SetClippingRectangle),
    TALVON_ENTRY(GetClippingRectangle),
    TALVON_ENTRY(ApplyColorMask),
    TALVON_ENTRY(CreateImage),
    TALVON_ENTRY(GrabImage),
    TALVON_ENTRY(DestroyImage),
    TALVON_ENTRY(BlitImage),
    TALVON_ENTRY(GetImageWidth),
    TALVON_ENTRY(GetImageHeight),
    TALVON_ENTRY(LockImage),
    TALVON_ENTRY(UnlockImage),
    TALVON_ENTRY(DirectBlit),
    TALVON_ENTRY(DirectGrab),
    {nullptr, nullptr},
};
