// Reminders that show as desktop notifications when they fall due while the game runs.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace stockade {

// As it stands it shows nothing.
class Notifier {
 public:
  virtual ~Notifier() = default;

  virtual void show(const std::string& /*text*/) {}
};

std::shared_ptr<Notifier> makeDesktopNotifier();

class MessagePush {
 public:
  struct Reminder {
    std::string text;
    double due = 0;  // Seconds since the epoch.
  };

  MessagePush(Notifier& notifier, std::string token) : notifier_(notifier), token_(std::move(token)) {}

  static MessagePush& getMessagePushInstance();

  // Replaces a reminder of the same key.
  void push_message(const std::string& text, double delaySeconds, const std::string& key);
  void cancel_push(const std::string& key) { pending_.erase(key); }

  // What the game server knows this device by.
  const std::string& get_token() const { return token_; }

  const std::map<std::string, Reminder>& pending() const { return pending_; }
  void poll();

 private:
  Notifier& notifier_;
  std::string token_;
  std::map<std::string, Reminder> pending_;
};

}  // namespace stockade
