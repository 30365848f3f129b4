// A function of a script that the map engine keeps and calls later: a
// person's update, talk and touch functions and the calls in its commands.
// The script host makes them; the engine only holds and calls them.
#pragma once

#include <memory>
#include <string>

namespace talvon {

class GameScript;

class ScriptCallback {
 public:
  virtual ~ScriptCallback() = default;
  // The script whose function it is: the engine calls it only while that
  // script is one it runs, and drops it before that script goes.
  virtual const GameScript* Owner() const = 0;
  // Calls the function with the person's name (empty for the party); an
  // error it makes ends the game as the script's errors do.
  virtual void Call(const std::string& person) = 0;
};

using ScriptCallbackPtr = std::shared_ptr<ScriptCallback>;

}  // namespace talvon
