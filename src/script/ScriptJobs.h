// Promise reactions (then callbacks, the rest of an async function after an
// await). The engine queues them; they run, in the order they were queued,
// whenever a call from the runtime into a script returns: the top level of a
// script file, and every CallFunction (game, a frame hook, a map's EnterMap).
// A game's `game` function that never returns thus runs them only from the
// calls the map engine makes into scripts while it runs.
//
// Each job belongs to the ScriptContext of its function's realm and runs as
// a call into that context; destroying a context drops its jobs unrun.
#pragma once

struct JSContext;

namespace talvon {

class ScriptContext;

// Makes the context's job queue; false if it cannot be made.
bool InstallScriptJobQueue(JSContext* cx);
// Before the context is destroyed.
void RemoveScriptJobQueue(JSContext* cx);

// Runs the queued jobs, and those they queue, until none is left. A call made
// while jobs are running returns at once: the running drain goes on.
void RunScriptJobs();

// Drops the jobs of a context that is going away.
void DiscardScriptJobs(const ScriptContext& owner);

}  // namespace talvon
