// The compositor of the driver's screen, which the drawing entry points
// (DrawingEntryPoints.cpp) draw with; opened and presented by the driver
// (SoftwareDriver.cpp).
#pragma once

#include "Compositor.h"

namespace talvon {

Compositor& ScreenCompositor();

}  // namespace talvon
