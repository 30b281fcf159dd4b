#include "widgets/bases/modal.h"

#include "foundation/color.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "widgets/bases/home_hud.h"
#include "widgets/bases/scenes.h"

namespace stockade {
namespace {

constexpr Color kAttachedBackdropColor{0, 0, 0, 125};
constexpr Color kBoardWindowRim = Color::hex(0x2b1809);  // Dark wood.

// The newest last.
std::vector<Weak<Node>>& backdrops() {
  static std::vector<Weak<Node>> stack;
  std::erase(stack, nullptr);
  return stack;
}

}  // namespace

ui_layer_base_t::ui_layer_base_t(ModalOptions options)
    : layer_base_t(options.maxAuthority ? Touches::MaxAuthority : Touches::Single), options_(std::move(options)) {}

void ui_layer_base_t::closeAndRemove() {
  if (std::exchange(closed_, true)) return;
  removeChild(ui_gray_background_tag);
  if (const auto onClose = std::exchange(options_.onClose, nullptr)) onClose();
  remove();
}

void ui_layer_base_t::handOver() {
  setRestoresActionBar(false);
  setHoldsNotices(false);
  close();
}

void ui_layer_base_t::centerAs(Size size, bool dims) {
  setSize(size).setAnchor(anchor::kCenter).setPosition(kBoard.center());
  if (dims) addGrayBackgroundToNode(*this);
}

Window& ui_layer_base_t::addWindow(Size size, std::string_view title, WindowLook look, bool dims) {
  centerAs(size, dims);
  return add(make<Window>(
                 size, title, [this] { onCloseButton(); }, look),
             size.center());
}

Window& ui_layer_base_t::addBoardWindow(Size size, std::string_view title, WindowLook look) {
  centerAs(kBoard, false);
  setOpaque(true);
  // The rim around the window is a dark wood's shade rather than nothing.
  add(make<ColorRect>(kBoardWindowRim), kBoard.center(), anchor::kCenter);
  return add(make<Window>(
                 size, title, [this] { onCloseButton(); }, look),
             kBoard.center());
}

void ui_layer_base_t::becomeSubScreen() {
  global::changeNowSubLayer(*this);
  isSubScreen_ = true;
}

// The switch of sub-screens is what clears the flag, for every screen it closes, so that the bar does not come back
// while the next sub-screen opens in this one's place; whether it comes back then is that screen's to say when it
// closes. A screen's own rule of bringing the bar back at closing holds for the ways it closes itself.
void ui_layer_base_t::closeForNextSubScreen() {
  setRestoresActionBar(false);
  remove();
}

void ui_layer_base_t::touchEnded(const Touch& touch) {
  if (options_.closesOutside && !worldBounds().contains(touch.at)) closeAndRemove();
}

void ui_layer_base_t::onCleanup() {
  closed_ = true;
  options_.onClose = nullptr;
  if (std::exchange(isSubScreen_, false)) global::subLayerExit(*this);
  checkAnchieve();
  if (options_.actionBar) setObjAttrBtnHide(false);
}

void ui_layer_base_t::checkAnchieve() const {
  if (!holdsNotices_ || !homeHud() || !global::isOwnHome()) return;
  global::cache_achieve = false;
  if (Listeners<NoticeKeeper>::current()) return;
  if (const auto pending = std::exchange(global::g_mainPlayer.tNewAchieveNoticeCache_, std::nullopt)) {
    Listeners<AchievementNoticeListener>::notify(&AchievementNoticeListener::showHeldNotice, *pending);
  }
}

Node& addGrayBackgroundToNode(Node& parent) {
  return parent.add(make<ColorRect>(kAttachedBackdropColor), parent.toLocal({}), 0, ui_gray_background_tag);
}

void addGrayBackground(Color color) {
  for (const Weak<Node>& below : backdrops()) below->setVisible(false);
  auto& backdrop = show<ui_layer_base_t>();
  backdrop.add<ColorRect>(color);
  backdrops().emplace_back(backdrop);
}

void popGrayBackground() {
  if (!backdrops().empty()) backdrops().back().remove();
  if (!backdrops().empty()) backdrops().back()->setVisible(true);
}

void clearGrayBackgrounds() {
  while (!backdrops().empty()) popGrayBackground();
}

ui_layer_base_t* enclosingScreen(Node& node) {
  ui_layer_base_t* outermost = nullptr;
  for (Node* at = &node; at; at = at->parent()) {
    if (auto* screen = dynamic_cast<ui_layer_base_t*>(at)) outermost = screen;
  }
  return outermost;
}

}  // namespace stockade
