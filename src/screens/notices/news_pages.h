// The game's news: a web page that the web service serves to a signed address. On the desktop the page opens in the
// browser, and the pane says so; where no browser answers, it says that the news cannot be shown here. The news that
// greets a start opens the browser only when asked, and shows only where the desktop names one.
#pragma once

#include <optional>
#include <string>

#include "session/listeners/scenes.h"
#include "widgets/kit.h"

namespace stockade {

// Signed at this very second, for the last chosen server unless another is given.
std::string getURL(std::optional<int> serverId = {});

// The news in a pane of the given size. It opens the page at once.
class ui_notice_webview_t final : public Node, private WebViewListener {
 public:
  // The real page made last, which a lost connection clears.
  static inline Weak<ui_notice_webview_t> webviewNode;

  explicit ui_notice_webview_t(const std::string& address, Size size);

  // Whether a browser took the page.
  bool isIos() const { return isIos_; }
  // A freshly signed address, for a later showing.
  void setUrlString(const std::string& address) { address_ = address; }
  void reloadWebView();
  // A page in a browser stays where it is: nothing here holds it any more.
  void clearWebView() { cleared_ = true; }

 private:
  void closeWebView() override;

  std::string address_;
  bool isIos_ = false;
  bool cleared_ = false;
};

// The news that greets the player over the first-login scene, with a button that opens it, signed at the tap. It
// closes on a touch outside.
class ui_news_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_news_t> g_layer;

  explicit ui_news_t(std::optional<int> serverId = {});

  // Whether the desktop would show the news at all: where it names no browser, nothing greets the player.
  static bool canShow();

 private:
  void onCleanup() override;
  void read();

  std::optional<int> serverId_;
};

}  // namespace stockade
