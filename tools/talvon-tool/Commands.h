// The subcommands of talvon-tool. Each takes the whole argv (argv[1] is its
// name) and returns the exit code: 0 done, 1 failed, 2 wrong usage.
#pragma once

namespace talvon::tool {

int RunFont(int argc, char** argv);
int RunSpriteset(int argc, char** argv);
int RunWindowStyle(int argc, char** argv);
int RunMap(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunNew(int argc, char** argv);
int RunCheck(int argc, char** argv);
int RunPack(int argc, char** argv);
int RunWeb(int argc, char** argv);

}  // namespace talvon::tool
