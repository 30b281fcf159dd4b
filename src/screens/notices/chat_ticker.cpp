#include "screens/notices/chat_ticker.h"

#include "config/pictures.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "platform/device/bridge.h"
#include "screens/notices/ticker_text.h"
#include "session/account/profile.h"
#include "session/chat/chat_store.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "widgets/navigation/to_social.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// Of the board, for the layer's left middle; further right on the older phone system, whose corner held its own
// control. At 5.4 % of the height the panel would reach from 14 to 84 points above the screen's foot and from x 229 to
// 564, over the fifth slot of the HUD's bottom row, whose button stands from x 488 to 562 and up to 91 points high
// (SlotGrid: 86 apart from the fold button at 970, 54): at 16 % it stands just above that row, and the button stays in
// sight and in reach.
constexpr Point kShownAt{0.15, 0.16};
constexpr double kShownXOnIos7 = 0.347;
constexpr double kHiddenBelow = 100;
constexpr Size kLayer = ui_msg_t::kSize;
constexpr Size kPanel{kLayer.width * 0.8, kLayer.height * 0.95};
constexpr Point kPanelAt{kLayer.width * 0.58, kLayer.height * 0.6};
constexpr double kPanelCap = 15;
// The window shares the layer's space, in which the places of the lines are given.
constexpr Size kWindow{kLayer.width * 0.96, kLayer.height};
constexpr double kLine = kLayer.height / 2;
constexpr double kFirstLine = kLayer.height / 3;  // Above a message node's foot.
constexpr double kLineStart = kLayer.width * 0.2;
constexpr double kNameStart = kLayer.width * 0.41;
// Reckoned for a name: a full-width character, or two half-width ones.
constexpr double kNameCharacter = 20;
constexpr double kNoVipShift = 30;
constexpr double kRightLimit = kLayer.width - 50;
constexpr double kEllipsisRoom = 20;
constexpr double kFontSize = 20;
// Texts are in dark ink, since our panel is light parchment.
constexpr double kBadgeSide = 40;
constexpr double kPictureSide = 24;
constexpr double kPartGap = 3;
constexpr double kDisplayTick = 0.05;
constexpr double kFadeSeconds = 1;

std::string_view channelKey(int channel) {
  if (channel == CLAN_CHAT) return "ui_msg_clans";
  return channel == PRIVATE_CHAT ? "ui_msg_private" : "ui_msg_world";
}

const std::vector<std::string>& expressionCodes() { return textList("ui_chat_expression"); }

std::string expressionFrame(int entry) { return formatText("expression/%02d.png", entry + 1); }

Point shownPosition() {
  const double x = util::is_ios7() ? kShownXOnIos7 : kShownAt.x;
  return {kBoard.width * x, kBoard.height * kShownAt.y};
}

}  // namespace

ui_msg_t* ui_msg_t::ins() {
  if (instance_) return instance_.get();
  HomeHud* hud = homeHud();
  Node* parent = hud ? hud->hudNode() : nullptr;
  if (!parent) return nullptr;
  const Ref<ui_msg_t> made = make<ui_msg_t>();
  instance_ = made.get();
  parent->add(made, shownPosition(), anchor::kLeft);
  return instance_.get();
}

ui_msg_t::ui_msg_t() : Node(kSize) {}

void ui_msg_t::showMsgLayer(const chatData& message) {
  if (global::homeData.isOther) return;
  if (const ChatStore* store = ChatStore::running(); store && store->hasScreen()) return;
  if (ticker::isCommand(message.content)) return;

  msg_ = message;
  display_.cancel();
  if (msgLayer_) {
    // A fade that has begun ends here, and the panel is made whole again: only a fade ever lowers its opacity, so
    // one stopped midway would leave the new message on a panel faded as far as it had got, up to nearly gone, for all
    // of the seconds that it shows.
    msgLayer_->stopActions();
    msgLayer_->setOpacity(255);
  } else {
    msgLayer_ = add(nineSlice("home_icon_2/msg_bg.png", kPanel, kPanelCap), kPanelAt);
    msgLayer_->setCascadeOpacity(true);
  }
  if (!window_) {
    const Point panelCorner = kPanelAt - Point{kPanel.width / 2, kPanel.height / 2};
    window_ = msgLayer_->add(make<Node>(kWindow), Point{} - panelCorner, anchor::kBottomLeft);
    window_->setClips(true);
    window_->setCascadeOpacity(true);
  }
  resetAllPos();
  Node& node = window_->add<Node>(Size{kLayer.width, kLine});
  node.setCascadeOpacity(true);
  nodeList_.push_back(&node);
  createMsgInfo(node, message);

  time_ = gameClock().now();
  display_ = every(kDisplayTick, [this] {
    if (gameClock().now() - time_ < kShownSeconds) return;
    tapArea_.remove();
    display_.cancel();
    allIconAndLabRunAction();
  });
  if (!tapArea_) {
    tapArea_ = add(make<Button>(kPanel, guard([this] { onTap(); })), kPanelAt, anchor::kCenter, 1);
  }
}

void ui_msg_t::createMsgInfo(Node& node, const chatData& message) {
  while (std::ssize(nodeList_) > kKeptMessages) {
    nodeList_.front().remove();
    nodeList_.pop_front();
  }
  const bool hasVip = message.playerVipLevel >= 1;
  const bool isMine = message.playerId == g_mainPlayer.playerId_;
  const std::string nameText = isMine ? text("ui_msg_me") : tools::validUtf8(message.playerName) + ":";

  Nodes parts;
  parts.push_back(inkLabel("[", kFontSize));
  parts.push_back(inkLabel(text(channelKey(message.channel)), kFontSize, theme::kGreenInk));
  parts.push_back(inkLabel("]", kFontSize));
  const Ref<Node> badge = hasVip
                              ? Ref<Node>(fitted(global::getVipIcon(message.playerVipLevel), {kBadgeSide, kBadgeSide}))
                              : Ref<Node>(nineSlice("home_icon_2/vip_open.png", {kBadgeSide, kBadgeSide}, 10));
  Node* badgeNode = badge.get();
  parts.push_back(badge);
  const Row& prefix = node.add(make<Row>(parts, kPartGap), {kLineStart, kFirstLine}, anchor::kLeft);
  // Our channel names are words: "[World]" and the badge take 123 points from 0.2 of the width, to 0.49 of it, where
  // the name's place at 0.41 was made for a name of two characters. The name follows the badge, never under it.
  const double nameX = std::max(kNameStart, kLineStart + prefix.width() + kPartGap);
  const Label& name = node.add(inkLabel(nameText, kFontSize, theme::kGreenInk, kLayer.width * 0.45),
                               {nameX, kFirstLine}, anchor::kLeft);
  // The name's width is reckoned by its characters, and a wide Latin name takes the room it is drawn in, so that the
  // text never runs over it.
  const double nameWidth = std::max(reckonedWidth(nameText), name.width());
  const double textX = nameX + nameWidth;

  const std::string content = tools::validUtf8(message.content);
  const bool expressions = !ticker::findExpressions(content, expressionCodes()).empty();
  const bool twoLines =
      expressions ? createContent(node, content, textX) : createPlainContent(node, message, nameText, textX);
  if (!expressions && !hasVip) {
    // The empty badge is left out, and the name and the first line move left.
    badgeNode->setVisible(false);
    for (const Ref<Node>& child : node.children()) {
      if (child.get() != &prefix && child->y() == kFirstLine) child->setX(child->x() - kNoVipShift);
    }
  }
  if (twoLines) resetAllPos();
}

double ui_msg_t::reckonedWidth(const std::string& name) {
  int full = 0;
  int half = 0;
  for (const std::string& character : ticker::characters(name)) ++(ticker::isFullWidth(character) ? full : half);
  return kNameCharacter * (full + (half + 1) / 2);
}

bool ui_msg_t::createPlainContent(Node& node, const chatData& message, const std::string& nameText, double textX) {
  const int nameCharacters = static_cast<int>(ticker::characters(nameText).size());
  const ticker::Lines lines = ticker::splitPlainText(message.content, nameCharacters, message.playerVipLevel >= 1);
  node.add(inkLabel(lines.first, kFontSize, theme::kInk, kWindow.width - textX), {textX, kFirstLine}, anchor::kLeft);
  if (lines.second.empty()) return false;
  node.add(inkLabel(lines.second, kFontSize, theme::kInk, kWindow.width - kLineStart), {kLineStart, kFirstLine - kLine},
           anchor::kLeft);
  return true;
}

bool ui_msg_t::createContent(Node& node, const std::string& content, double textX) {
  const std::vector<std::string>& codes = expressionCodes();
  const std::vector<ticker::Occurrence> found = ticker::findExpressions(content, codes);
  const int codeLength = static_cast<int>(ticker::characters(codes.front()).size());
  const std::vector<std::string> all = ticker::characters(content);
  const double labelLine = inkLabel(" ", kFontSize)->height();
  double x = textX;
  double y = kFirstLine;
  int line = 0;
  auto next = found.begin();
  for (int index = 0; index < std::ssize(all);) {
    if (line >= 1 && x > kRightLimit - kEllipsisRoom) {
      node.add(inkLabel("...", kFontSize), {x, y}, anchor::kLeft);
      break;
    }
    bool image = false;
    if (next != found.end() && next->character == index) {
      node.add(fitted(expressionFrame(next->entry), {kPictureSide, kPictureSide}), {x, y}, anchor::kLeft);
      x += kPictureSide;
      index += codeLength;
      image = true;
      ++next;
      while (next != found.end() && next->character < index) ++next;
    } else {
      if (all[index] != "\\") x += node.add(inkLabel(all[index], kFontSize), {x, y}, anchor::kLeft).width();
      ++index;
    }
    if (x >= kRightLimit) {
      x = kLineStart;
      y -= image ? labelLine : kLine;
      ++line;
    }
  }
  return line > 0;
}

void ui_msg_t::resetAllPos() {
  for (const Weak<Node>& node : nodeList_) {
    if (node) node->setY(node->y() + kLine);
  }
}

void ui_msg_t::allIconAndLabRunAction() {
  if (!msgLayer_) return;
  msgLayer_->run(sequence(fadeOut(kFadeSeconds), call([this] {
                            msgLayer_.remove();
                            window_.reset();
                            nodeList_.clear();
                          })));
}

void ui_msg_t::setMsgLayerHide(bool hide) {
  const Point shown = shownPosition();
  setPosition(hide ? Point{kBoard.width * kShownAt.x, -kHiddenBelow} : shown);
}

void ui_msg_t::onTap() {
  HomeHud* hud = homeHud();
  if (!hud || !hud->isCanClick()) return;
  stockade::setObjAttrBtnHide(true);
  openScreen(to::Chat{.channel = msg_.channel});
}

void ui_msg_t::onCleanup() {
  display_.cancel();
  if (instance_.get() == this) instance_.reset();
  global::canShowMsg = false;
  Node::onCleanup();
}

void ChatTicker::showMsgLayer(const chatData& message) {
  if (!global::canShowMsg || global::homeData.isOther) return;
  if (ui_msg_t* ticker = ui_msg_t::ins()) ticker->showMsgLayer(message);
}

void ChatTicker::setMsgLayerHide(bool hide) {
  if (!global::canShowMsg) return;
  if (ui_msg_t* ticker = ui_msg_t::ins()) ticker->setMsgLayerHide(hide);
}

}  // namespace stockade
