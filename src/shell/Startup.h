#pragma once

namespace talvon {

// Everything from reading engine.ini to the final shutdown; the exit code.
int RunStartup(int argc, char** argv);

}  // namespace talvon
