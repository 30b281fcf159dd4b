// Calls upward: a lower layer declares an interface, a higher one listens, and a registration ends with its owner.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace stockade {

// Undoes a registration when it is destroyed, reset or assigned to.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  ~Subscription() { reset(); }

  void reset() {
    if (const auto cancel = std::exchange(cancel_, nullptr)) cancel();
  }
  explicit operator bool() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// The objects that listen through `Interface`. Listeners may come and go while they are being called.
//
//   subscription_ = Listeners<ArenaListener>::add(*this);
//   Listeners<ArenaListener>::notify(&ArenaListener::setRankResult, ranks);
template <typename Interface>
class Listeners {
 public:
  static Subscription add(Interface& listener) {
    const std::uint64_t id = ++registry().lastId;
    registry().entries.push_back({id, &listener});
    return Subscription(
        [id] { std::erase_if(registry().entries, [id](const Entry& entry) { return entry.id == id; }); });
  }

  // The newest listener, or null.
  static Interface* current() { return registry().entries.empty() ? nullptr : registry().entries.back().listener; }

  // Calls `method` on every listener, oldest first.
  template <typename Method, typename... Args>
  static void notify(Method method, Args&&... args) {
    for (const Entry& entry : std::vector(registry().entries)) {
      const auto& live = registry().entries;
      if (std::ranges::find(live, entry.id, &Entry::id) != live.end()) std::invoke(method, *entry.listener, args...);
    }
  }

  // The newest listener's answer, or `fallback` when nobody listens.
  template <typename Method, typename... Args, typename Answer = std::invoke_result_t<Method, Interface&, Args...>>
  static Answer ask(std::type_identity_t<Answer> fallback, Method method, Args&&... args) {
    Interface* listener = current();
    return listener ? std::invoke(method, *listener, std::forward<Args>(args)...) : std::move(fallback);
  }

 private:
  struct Entry {
    std::uint64_t id;
    Interface* listener;
  };
  struct Registry {
    std::vector<Entry> entries;
    std::uint64_t lastId = 0;
  };

  // Never destroyed, so that a subscription may end at any point of the program's exit.
  static Registry& registry() {
    static auto& registry = *new Registry;
    return registry;
  }
};

// Ties callbacks to their owner: one that went through `guard` does nothing once the owner's lifetime has ended.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  void end() { token_.reset(); }
  std::weak_ptr<const void> watch() const { return token_; }

  template <typename Callback>
  auto guard(Callback callback) const {
    return [alive = watch(), callback = std::move(callback)](auto&&... args) mutable {
      if (!alive.expired()) callback(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<const void> token_ = std::make_shared<char>();
};

}  // namespace stockade
