/*
 * Holds reminders by key until their wall-clock time has come, then hands them to a notifier. The
 * desktop notifier shows them on background threads, one after another, so that polling does not
 * wait for the notification service.
 */
#include "platform/device/message_push.h"

#include <libnotify/notify.h>

#include <future>

#include "foundation/diagnostics/log.h"
#include "foundation/time/clock.h"

namespace stockade {
namespace {

class DesktopNotifier final : public Notifier {
 public:
  // On another thread, since a notification service can take seconds to start; in turn, since its library is not
  // made for two at once.
  void show(const std::string& text) override {
    // The new task takes over the earlier future and waits for it, which keeps the order. Moving
    // it out also matters because assigning over a future from std::async would block until its
    // task ended.
    showing_ = std::async(std::launch::async, [text, earlier = std::move(showing_)]() mutable {
      if (earlier.valid()) earlier.get();
      showNow(text);
    });
  }

 private:
  static void showNow(const std::string& text) {
    // Where the library cannot be set up the text is dropped, and the next one tries again.
    if (!notify_is_initted() && !notify_init("Stockade")) return;
    // The body may be read as markup, so characters such as "<" and "&" are escaped.
    gchar* body = g_markup_escape_text(text.c_str(), -1);
    NotifyNotification* notification = notify_notification_new("Stockade", body, nullptr);
    if (!notify_notification_show(notification, nullptr)) cclog("cannot show the notification \"{}\"", text);
    g_object_unref(notification);
    g_free(body);
  }

  std::future<void> showing_;
};

}  // namespace

std::shared_ptr<Notifier> makeDesktopNotifier() { return std::make_shared<DesktopNotifier>(); }

void MessagePush::push_message(const std::string& text, double delaySeconds, const std::string& key) {
  pending_[key] = {text, gameClock().wallSeconds() + delaySeconds};
}

void MessagePush::poll() {
  const double now = gameClock().wallSeconds();
  for (auto entry = pending_.begin(); entry != pending_.end();) {
    // A reminder due exactly now is shown. One overdue by several polls is shown once, then
    // erased.
    if (entry->second.due > now) {
      ++entry;
      continue;
    }
    notifier_.show(entry->second.text);
    entry = pending_.erase(entry);
  }
}

}  // namespace stockade
