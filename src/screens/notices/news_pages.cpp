#include "screens/notices/news_pages.h"

#include "foundation/time/clock.h"
#include "platform/device/window_services.h"
#include "platform/services/news_address.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "screens/notices/notice_board.h"
#include "session/activities/notices.h"
#include "widgets/navigation/to_login.h"

namespace stockade {
namespace {

constexpr int kNewsMessageType = 1;
// The phone whose version service lays the page over the game always named this server, which the page expects.
constexpr int kAndroidNewsServer = 57;
constexpr double kPageWidthShare = 0.92;
constexpr double kPageHeightShare = 0.85;
constexpr double kViewHeightShare = 0.9;
constexpr double kViewYShare = 0.1;
constexpr double kAndroidLift = 20;
// The well's rounded rim, on each side, which the words keep clear of.
constexpr double kWellRim = 18;

bool openInBrowser(const std::string& address) {
  return Listeners<WindowServices>::ask(false, &WindowServices::openUrl, address);
}

const Route<to::LoginNews> kLoginNews([](const to::LoginNews& to) -> Ref<Node> {
  if (!ui_news_t::canShow()) return nullptr;
  if (to.android) return make<ui_android_news_t>();
  return make<ui_news_t>();
});

// A greeting's pane: the scroll, a word on the browser, and the button that opens the page there.
void addReadOffer(Window& window, std::function<void()> read) {
  const Rect body = window.body();
  const Size page{body.width * kPageWidthShare, body.height * kPageHeightShare};
  const Point middle{body.x + body.width / 2, body.y + body.height * 0.03 + page.height / 2};
  window.add(well(page), middle);
  window.add(icon("notice/news_scroll.png", 150), {middle.x, middle.y + page.height * 0.18});
  window.add(paragraph(text("news_in_browser_tips"), {page.width * 0.8, 90}),
             {middle.x, middle.y - page.height * 0.08});
  window.add(button(text("news_read_in_browser"), std::move(read), {.size = {260, 64}}),
             {middle.x, middle.y - page.height * 0.3});
}

// The well of a news pane, where the page would be, with the scroll and the words under it. The words wrap at the
// page's width, less the well's rim.
void addNewsWell(Node& owner, Rect body, std::string_view words, double wordsBox) {
  const Size page{body.width * kPageWidthShare, body.height * kPageHeightShare};
  const Point middle{body.x + body.width / 2, body.y + body.height * 0.03 + page.height / 2};
  owner.add(well(page), middle);
  owner.add(icon("notice/news_scroll.png", 150), {middle.x, middle.y + page.height * 0.14});
  owner.add(paragraph(words, {page.width - 2 * kWellRim, wordsBox}), {middle.x, middle.y - page.height * 0.2});
}

}  // namespace

std::string getURL(std::optional<int> serverId) {
  const Settings& given = settings();
  const NewsQuery query{.gameId = given.VERSION_CHECK_GAMEID,
                        .serverId = serverId.value_or(Version2::getVersionInstance().get_last_server()),
                        .time = gameClock().now(),
                        .msgType = kNewsMessageType};
  return signedNewsUrl(given.NEWS_URL, query, given.VERSION_CHECK_KEY);
}

ui_notice_webview_t::ui_notice_webview_t(const std::string& address, Size size) : Node(size), address_(address) {
  global::emphasizeAnnouncements = false;
  isIos_ = openInBrowser(address_);
  addNewsWell(*this, {0, 0, size.width, size.height},
              text(isIos_ ? "webview_opened_in_browser" : "webview_version_support_tips"), 110);
  if (isIos_) {
    webviewNode = this;
    keep(Listeners<WebViewListener>::add(*this));
  }
}

void ui_notice_webview_t::reloadWebView() {
  if (!isIos_) return;
  cleared_ = false;
  openInBrowser(address_);
}

void ui_notice_webview_t::closeWebView() {
  clearWebView();
  if (webviewNode.get() == this) webviewNode.reset();
}

ui_news_t::ui_news_t() : ui_layer_base_t({.closesOutside = true}) {
  const Size size{ui_notice_enemy_raid_t::width, ui_notice_enemy_raid_t::height};
  Window& window = addWindow(size, text("ui_notice_gameupdateLayer_ccLabelUpdate"));
  becomeSubScreen();
  addReadOffer(window, [this] { read(); });
  g_layer = this;
}

bool ui_news_t::canShow() {
  return Listeners<WindowServices>::ask(false, &WindowServices::canOpenUrl, settings().NEWS_URL);
}

// The page is signed when it is asked for, so that it carries the moment of the tap.
void ui_news_t::read() {
  if (!openInBrowser(getURL())) return showColorTips(text("webview_version_support_tips"));
  close();
}

ui_android_news_t::ui_android_news_t() : ui_layer_base_t({.closesOutside = true}) {
  const Size size{ui_notice_enemy_raid_t::width, ui_notice_enemy_raid_t::height};
  Window& window = addWindow(size, text("ui_notice_gameupdateLayer_ccLabelUpdate"));
  setY(y() + kAndroidLift);
  addReadOffer(window, [this] { read(); });
  g_layer = this;
  becomeSubScreen();
}

void ui_android_news_t::read() {
  openView_ = true;
  if (!openNewsView(getURL(kAndroidNewsServer), size())) return showColorTips(text("webview_version_support_tips"));
  close();
}

void ui_android_news_t::onCleanup() {
  if (std::exchange(openView_, false)) Version2::getVersionInstance().removeWebView();
  ui_layer_base_t::onCleanup();
}

Ref<Node> androidNewsPane(Size size) {
  auto pane = make<Node>(size);
  addNewsWell(*pane, {0, 0, size.width, size.height}, text("webview_opened_in_browser"), 110);
  return pane;
}

bool openNewsView(const std::string& address, Size owner) {
  return Version2::getVersionInstance().openWebView(address, owner.width, owner.height * kViewHeightShare,
                                                    owner.width / 2, owner.height * kViewYShare);
}

void ui_news_t::onCleanup() {
  if (auto* page = ui_notice_webview_t::webviewNode.get()) page->clearWebView();
  ui_notice_webview_t::webviewNode.reset();
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
