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
constexpr double kPageFootShare = 0.03;
// The well's rounded rim, on each side, which the words keep clear of.
constexpr double kWellRim = 18;
constexpr double kScrollSide = 150;
constexpr double kNoteHeight = 110;

bool openInBrowser(const std::string& address) {
  return Listeners<WindowServices>::ask(false, &WindowServices::openUrl, address);
}

const Route<to::LoginNews> kLoginNews([](const to::LoginNews& to) -> Ref<Node> {
  if (to.android) return make<ui_android_news_t>();
  return make<ui_news_t>();
});

// Where the page stands in an owner's body: 92 % of its width by 85 % of its height, its foot 3 % of the height up.
Rect pageArea(Rect body) {
  const Size page{body.width * kPageWidthShare, body.height * kPageHeightShare};
  return {body.x + (body.width - page.width) / 2, body.y + body.height * kPageFootShare, page.width, page.height};
}

// What stands in the page's place where no browser takes it: the words alone, wrapped at the page's width.
void addNoPage(Node& owner, Rect body) {
  const Rect page = pageArea(body);
  owner.add(paragraph(text("webview_version_support_tips"), page.size()), page.center());
}

// Where the page went to the browser, or waits to be sent there, its place is a well with the news scroll, so that it
// does not stand blank while the page is elsewhere (docs/notices.md).
Rect addNewsWell(Node& owner, Rect body) {
  const Rect page = pageArea(body);
  owner.add(well(page.size()), page.center());
  return page;
}

// A greeting's pane: the scroll, a word on the browser, and the button that opens the page there.
void addReadOffer(Window& window, std::function<void()> read) {
  const Rect page = addNewsWell(window, window.body());
  const Point middle = page.center();
  window.add(icon("notice/news_scroll.png", kScrollSide), {middle.x, middle.y + page.height * 0.18});
  window.add(paragraph(text("news_in_browser_tips"), {page.width * 0.8, 90}),
             {middle.x, middle.y - page.height * 0.08});
  window.add(button(text("news_read_in_browser"), std::move(read), {.size = {260, 64}}),
             {middle.x, middle.y - page.height * 0.3});
}

// The page's note that it opened in the browser.
void addOpenedNote(Node& owner, Rect body) {
  const Rect page = addNewsWell(owner, body);
  const Point middle = page.center();
  owner.add(icon("notice/news_scroll.png", kScrollSide), {middle.x, middle.y + page.height * 0.14});
  owner.add(paragraph(text("webview_opened_in_browser"), {page.width - 2 * kWellRim, kNoteHeight}),
            {middle.x, middle.y - page.height * 0.2});
}

// A greeting's body: the offer to read the page where a browser would take it, else the words that none does.
void addGreeting(Window& window, std::function<void()> read) {
  if (ui_news_t::canShow()) return addReadOffer(window, std::move(read));
  addNoPage(window, window.body());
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
  const Rect body{0, 0, size.width, size.height};
  if (!isIos_) {
    addNoPage(*this, body);
    return;
  }
  addOpenedNote(*this, body);
  webviewNode = this;
  keep(Listeners<WebViewListener>::add(*this));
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
  addGreeting(window, [this] { read(); });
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
  addGreeting(window, [this] { read(); });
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
  addOpenedNote(*pane, {0, 0, size.width, size.height});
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
