// How the session tells the player something: floating tips and stock dialogs.
#pragma once

#include <functional>
#include <string>

namespace stockade {

class TipListener {
 public:
  virtual ~TipListener() = default;
  // The text may begin with a font tag.
  virtual void showColorTips(const std::string& text) = 0;
};

void showColorTips(const std::string& text);

// A modal dialog above everything else, which only its one button closes.
struct ConnectionDialog {
  enum class Look { kPlain, kOffline };  // The offline dialog is smaller and has the adjutant beside it.

  std::string title;
  std::string content;
  std::string button;
  std::function<void()> action;
  Look look = Look::kPlain;
};

class DialogListener {
 public:
  virtual ~DialogListener() = default;
  virtual void showConnectionDialog(const ConnectionDialog& /*dialog*/) {}
  // Too few gems: offers the shop.
  virtual void createIntoShopTips() {}
  // The miner lacks power: offers the VIP screen.
  virtual void showPowerTips() {}
};

}  // namespace stockade
