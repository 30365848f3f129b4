/*
 * Defines the program-wide engine pointer, null until a game starts.
 */
#include "engine/EngineInterface.h"

namespace talvon {

EngineInterface* CurrentEngine = nullptr;

}  // namespace talvon
