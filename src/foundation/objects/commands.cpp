/*
 * A pushed command is made by its id's creation function and checked at once, then queued for the
 * ticks to execute. It stays queued while it answers EXC_CONTINUE and leaves on any other result,
 * but listeners hear OnCommandExcuted only after EXC_FINISH.
 */
#include "foundation/objects/commands.h"

#include <algorithm>

#include "foundation/diagnostics/log.h"

namespace stockade {

bool CCommandManager::PushCommand(int id, const Arguments& arguments) {
  const auto creator = creators_.find(id);
  if (creator == creators_.end()) {
    cclog("[ERROR] unknow command id {}", id);
    return false;
  }
  const std::shared_ptr<CCommand> command = creator->second(id, arguments);
  if (!command->Check()) {
    for (auto* listener : std::vector(listeners_)) listener->OnCommandFailed(command->GetId(), command->GetLastError());
    return false;
  }
  running_.push_back(command);
  unannounced_.push_back(command);
  SetTickNext(true);
  return true;
}

void CCommandManager::ClearAllCommands() {
  running_.clear();
  unannounced_.clear();
}

void CCommandManager::Tick() {
  // Copied before the announcements, so a command that a listener pushes there is not executed
  // before its own announcement in the next pass. The copied pointers also keep a command alive if
  // its Excute clears the queue.
  const std::vector newestFirst(running_.rbegin(), running_.rend());
  for (const auto& command : std::exchange(unannounced_, {})) {
    notify(&CCommandManagerListener::OnCommandPreExcute, *command);
  }
  for (const auto& command : newestFirst) {
    if (std::ranges::find(running_, command) == running_.end()) continue;  // Cleared during this pass.
    const auto result = command->Excute();
    if (result == CCommand::EXC_CONTINUE) {
      notify(&CCommandManagerListener::OnCommandTick, *command);
      continue;
    }
    if (result == CCommand::EXC_FINISH) notify(&CCommandManagerListener::OnCommandExcuted, *command);
    std::erase(running_, command);
  }
}

void CCommandManager::notify(void (CCommandManagerListener::*notice)(CCommand&), CCommand& command) const {
  for (auto* listener : std::vector(listeners_)) (listener->*notice)(command);
}

}  // namespace stockade
