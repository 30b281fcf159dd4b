// Commands that are checked when pushed and then executed once a logic tick until they finish or cancel.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/time/ticker.h"

namespace stockade {

// Neither a command nor its manager holds the avatar that runs them: they sit in foundation, beneath the logic layer
// that defines the avatar, and may not name it. A creation function that needs the avatar captures it, and hands it to
// the command it makes.
class CCommand {
 public:
  enum Result : int { EXC_CONTINUE = 1, EXC_FINISH = 2, EXC_CANCEL = 3 };

  explicit CCommand(int id) : id_(id) {}
  virtual ~CCommand() = default;

  virtual Result Excute() = 0;
  // Whether the command may be queued; if not, it sets the last error.
  virtual bool Check() = 0;

  int GetId() const { return id_; }
  const std::string& GetLastError() const { return lastError_; }
  void SetLastError(std::string error) { lastError_ = std::move(error); }

 private:
  int id_;
  std::string lastError_;
};

class CCommandManagerListener {
 public:
  virtual ~CCommandManagerListener() = default;

  virtual void OnCommandPreExcute(CCommand& /*command*/) {}
  virtual void OnCommandTick(CCommand& /*command*/) {}
  virtual void OnCommandExcuted(CCommand& /*command*/) {}
  virtual void OnCommandFailed(int commandId, const std::string& error) = 0;
};

class CCommandManager final : public CTicker {
 public:
  using Arguments = std::vector<double>;
  using CreateFunction = std::function<std::unique_ptr<CCommand>(int id, const Arguments&)>;

  // False when the id has a creation function already; that one stays.
  bool RegisterCommand(int id, CreateFunction create) { return creators_.try_emplace(id, std::move(create)).second; }
  // Whether the command was queued.
  bool PushCommand(int id, const Arguments& arguments = {});
  void AddListener(CCommandManagerListener& listener) { listeners_.push_back(&listener); }
  void ClearAllCommands();

  // Executes the commands newest first. One that is pushed meanwhile waits for the next pass.
  void Tick() override;

 private:
  void notify(void (CCommandManagerListener::*notice)(CCommand&), CCommand& command) const;

  std::map<int, CreateFunction> creators_;
  std::vector<CCommandManagerListener*> listeners_;
  std::vector<std::shared_ptr<CCommand>> running_;
  std::vector<std::shared_ptr<CCommand>> unannounced_;
};

}  // namespace stockade
