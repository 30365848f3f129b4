// The page is the web player's display: it goes with the worker, and nothing
// is left running to notice.
#include "platform/host/LostDisplay.h"

namespace talvon::host {

void EndRunOnLostDisplay(SDL_Window*, LostDisplayHandler&) {}

}  // namespace talvon::host
