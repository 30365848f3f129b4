// The callbacks of requestAnimationFrame: each runs once, at the next frame
// (ScriptJobs.h), with its script's performance.now() as its argument.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <jsapi.h>

namespace talvon {

class ScriptContext;

class ScriptFrames {
 public:
  // The request's id, counting from 1.
  double Request(JSContext* cx, ScriptContext& owner, JS::HandleObject callback);

  // Drops the owner's request of that id; another script's, or an unknown
  // id, is left alone.
  void Cancel(const ScriptContext& owner, double id);

  // Drops every request of a script that is going away.
  void Discard(const ScriptContext& owner);

  // A new frame: calls the callbacks requested before it, in the order they
  // were requested, and after_each after each. Those requested meanwhile wait
  // for the next frame; a frame begun inside a callback runs none.
  void RunFrame(JSContext* cx, const std::function<void()>& after_each);

 private:
  struct Callback {
    ScriptContext* owner = nullptr;
    std::unique_ptr<JS::PersistentRootedObject> function;
  };

  std::map<uint64_t, Callback> requests_;  // by id, so in the order requested
  uint64_t nextId_ = 1;
  bool running_ = false;
};

}  // namespace talvon
