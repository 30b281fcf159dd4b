// The game's news: a web page that the web service serves to a signed address. On the desktop the page opens in the
// browser, and the pane says so; where no browser answers, the page's place says that the news cannot be shown here.
// The news that greets a start opens the browser only when asked (docs/notices.md says why).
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

// The news that greets the player over the first-login scene, with a button that opens it, signed at the tap, where a
// browser would take it. It closes on a touch outside.
class ui_news_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_news_t> g_layer;

  ui_news_t();

  // Whether a browser would take the news: where the desktop names none, a greeting says so in the page's place.
  static bool canShow();

 private:
  void onCleanup() override;
  void read();
};

// The news that greets a start on the phone whose version service lays the page over the game, always for server 57,
// a little above the middle. The desktop has no such view: the service hands the page to the browser, which opens
// only when the player asks, as for the other greeting; the view is given back when the popup closes.
class ui_android_news_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_android_news_t> g_layer;

  ui_android_news_t();

  bool viewOpen() const { return openView_; }

 private:
  void read();
  void onCleanup() override;

  bool openView_ = false;
};

// What stands in the notice board's news pane on that phone, under the service's view: on the desktop, a note that
// the page went to the browser.
Ref<Node> androidNewsPane(Size size);

// The place of the service's view for an owner of the given size: its full width, nine tenths of its height, from
// half its width and a tenth of its height.
bool openNewsView(const std::string& address, Size owner);

}  // namespace stockade
