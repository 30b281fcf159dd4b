#include "screens/chat/chat_row.h"

#include <algorithm>

#include "config/pictures.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/time_tools.h"
#include "session/clan/clan.h"
#include "session/player/player.h"
#include "widgets/kit.h"
#include "widgets/pictures/avatar.h"
#include "widgets/text/numbers.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr double kTextSize = 20;
constexpr double kHeadSide = 60;
constexpr double kHeadInset = 30;    // From the row's edge.
constexpr double kHeadTop = 25;      // Below the row's top.
constexpr double kMarkerSide = 24;   // The sender's action marker, on the face's lower corner.
constexpr double kMarkerDrop = 4;    // Of the marker's middle below the face.
constexpr double kBubbleAside = 35;  // Between the head and the bubble.
constexpr double kLeftMargin = 10;   // Inside an own bubble; the tail of another's takes 10 more.
constexpr double kOthersInset = 2 * kLeftMargin;
constexpr double kTopMargin = 10;
constexpr double kBadgeScale = 0.5;
constexpr double kPictureScale = 0.6;  // Of the first expression's frame, which sets the line height.
constexpr double kSystemWrapExtra = 160;
constexpr Size kDonateButton{120, 50};
constexpr Size kAnswerButton{100, 50};
constexpr double kMostOwnDonations = 5;
constexpr double kVoiceTextSize = 25;
constexpr double kBarTextSize = 20;
constexpr double kJoinTextSize = 22;
constexpr double kNameAfterBadge = 34;     // From the badge's left.
constexpr double kNameTopAfterBadge = 15;  // Below the bubble's top.
constexpr double kExpressionWrapShort = 20;
constexpr double kExpressionMargin = 15;
constexpr double kExpressionLineTrim = 20;
constexpr int kVoiceIcons = 4;  // The bubble of a voice is so many icons wide.
constexpr Color kSystemName{0xFF, 0x24, 0x21};
constexpr Color kSystemText{0x0D, 0x3B, 0x8F};
constexpr double kBubbleCap = 30;
constexpr double kFinalGap = 20;
constexpr double kRowLift = 10;
constexpr int kBubbleTag = 1;

// A notice wider than this wraps.
double systemWrap(double rowWidth) { return rowWidth / 2 + kSystemWrapExtra; }

// A line of text, wrapped only when it is wider than `wrap`.
Ref<Label> textBlock(std::string_view text, double wrap, Color color = theme::kInk, double size = kTextSize) {
  Ref<Label> line = inkLabel(text, size, color);
  if (line->width() <= wrap) return line;
  return paragraph(text, {wrap, 0}, {.size = size, .color = color, .align = Align::Left});
}

double lineHeightOfExpressions() {
  const double height = Picture("expression/01.png").size().height;
  return height > 0 ? height : 48;
}

// The codes that start at this byte, if any: the longest wins, so that a code that begins another is no trap.
const Expression* expressionAt(std::string_view text) {
  const Expression* found = nullptr;
  for (const Expression& expression : chatExpressions()) {
    if (text.starts_with(expression.code) && (!found || expression.code.size() > found->code.size())) {
      found = &expression;
    }
  }
  return found;
}

bool holdsExpression(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (expressionAt(text.substr(i))) return true;
  }
  return false;
}

// Characters and pictures laid out on lines: once the line reaches `wrap`, the next item starts a new one. Every
// character is read whole, whatever its length in bytes, so a text that mixes scripts with pictures lays out as it
// reads. A picture is centred 10 below its line's top, a character hangs from the top.
struct ExpressionBlock {
  Ref<Node> node;
  int lines = 0;  // With an item, so not a last line that a break left empty.
  double lineHeight = 0;
};
ExpressionBlock expressionBlock(std::string_view text, double wrap) {
  constexpr double kPictureDrop = 10;
  const double lineHeight = lineHeightOfExpressions();
  const double side = lineHeight * kPictureScale;
  struct Placed {
    Ref<Node> node;
    double x;
    int line;
    bool picture;
  };
  std::vector<Placed> placed;
  double x = 0;
  double widest = 0;
  int line = 0;
  const auto place = [&](Ref<Node> node, bool picture) {
    const double width = node->width();
    placed.push_back({std::move(node), x, line, picture});
    x += width;
    widest = std::max(widest, x);
    if (x >= wrap) {
      ++line;
      x = 0;
    }
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (const Expression* expression = expressionAt(text.substr(i))) {
      place(nineSlice(expression->frame, {side, side}), true);
      i += expression->code.size();
      continue;
    }
    const std::string_view character = tools::utf8Characters(text.substr(i)).front();
    place(inkLabel(character, kTextSize), false);
    i += character.size();
  }
  const int lines = placed.empty() ? 0 : placed.back().line + 1;
  Ref<Node> block = make<Node>(Size{widest, lines * lineHeight});
  for (Placed& item : placed) {
    const double top = (lines - item.line) * lineHeight;
    if (item.picture) {
      block->add(std::move(item.node), {item.x + side / 2, top - kPictureDrop}, anchor::kCenter);
    } else {
      block->add(std::move(item.node), {item.x, top}, anchor::kTopLeft);
    }
  }
  return {std::move(block), lines, lineHeight};
}

}  // namespace

const std::vector<Expression>& chatExpressions() {
  static const std::vector<Expression> expressions = [] {
    std::vector<Expression> all;
    int number = 0;
    for (const std::string& code : textList("ui_chat_expression")) {
      all.push_back({code, formatText("expression/%02d.png", ++number)});
    }
    return all;
  }();
  return expressions;
}

ChatRow::ChatRow(ChatRecord record, int index, double width, bool shown, ChatRowHost* host)
    : data_(std::move(record)), index_(index), width_(width), isAddToParent_(shown), host_(host) {
  require(data_ != nullptr, "invalid self.data_, _index:{}", index);
  const chatData& data = *data_;
  if (data.msgType == SYS_MSG) {
    require(data.msgSubClass == MSG_SUB_CLASS_1, "消息的类型未匹配，msgSubClass-->[{}]", data.msgSubClass);
    createSysMsg_1();
  } else {
    createHeadTimeLevel();
    createPlayerName();
    if (data.msgType == S2C_CHAT) {
      data.voice ? createVoiceChatMsg() : chatMsg();
    } else if (data.msgType == S2C_CLAN_REQUEST_SUPPORT) {
      createRequestSupport();
    } else if (data.msgType == FLAG_INVITE_JOIN_CLAN_REQUIRE) {
      createAgreeInvate();
    } else {
      fail("消息的类型未匹配，msgType-->[{}]", data.msgType);
    }
  }
  msgSettle();
  if (host_ && isAddToParent_) host_->initVoiceStatus(*this);
}

bool ChatRow::own() const { return !data_->isSystem && data_->playerId == g_mainPlayer.playerId_; }

void ChatRow::createHeadTimeLevel() {
  const chatData& data = *data_;
  // A record that came without a time (some notices have none) has no age to tell, rather than one since 1970.
  Ref<Label> time = inkLabel(data.msgTime > 0 ? tools::getTimeAgo(data.msgTime, 2) : std::string(), kTextSize);
  const double timeHeight = time->height();
  head_.emplace_back(std::move(time), 0);
  headHeight_ = timeHeight + kRowGap;

  if (data.isSystem) {
    // Our art draws the system's bubble, chat/Official_chat_01 (96 by 80, caps of 30), apart from the official face,
    // chat/official_head (60 by 60): a 60-wide slice of the bubble would show an empty scrap of it for a face.
    avatar_ = icon("chat/official_head.png", kHeadSide);
  } else {
    // The clan's member states hold for every sender on the clan list, the player too. The avatar never greys the
    // player's own face, whatever they say (ui_avatar_node_t::showFace): the player is online to read this.
    if (data.channel == CLAN_CHAT) {
      const auto state = global::AllClanMemberState.find(data.playerId);
      if (state != global::AllClanMemberState.end()) data_->isOnline = state->second;
    }
    avatar_ = avatar({.playerId = data.playerId,
                      .isOnline = data.isOnline != 0,
                      .playerLevel = data.playerLevel,
                      .photo = data.photo},
                     {.size = {kHeadSide, kHeadSide}});
  }
  headHeight_ += kHeadSide + kRowGap;

  if (!data.isSystem && data.clanId.value_or(0) > 0) {
    Ref<Label> rank = inkLabel(text(data.position == 1 ? "chat_msg_node_t_clanLeader" : "chat_msg_node_t_clanMember"),
                               kTextSize, theme::kInk, kHeadSide + 2 * kHeadInset - 8);
    const double height = rank->height();
    // Under the action marker, which pokes out below the face and would cover the rank's end.
    constexpr double kUnderMarker = kMarkerDrop + kMarkerSide / 2;
    head_.emplace_back(std::move(rank), kHeadTop + kHeadSide + kUnderMarker + kRowGap / 2);
    headHeight_ += kUnderMarker + height + kRowGap;
  }
}

void ChatRow::createPlayerName(std::optional<Color> color) {
  const chatData& data = *data_;
  double x = own() ? kLeftMargin : 2 * kLeftMargin;
  double top = kTopMargin;
  double lineHeight = 0;
  double badgeWidth = 0;
  if (data.playerVipLevel > 0) {
    Ref<Sprite> badge = sprite(global::getVipIcon(data.playerVipLevel));
    badge->setScale(kBadgeScale);
    const Size size = badge->scaledSize();
    badge->setAnchor(anchor::kTopLeft);
    Ref<Node> holder = make<Node>(size);
    holder->add(std::move(badge), {0, size.height});
    lineHeight = size.height;
    badgeWidth = size.width;
    items_.push_back({std::move(holder), x, kTopMargin});
    x += kNameAfterBadge;
    top = kNameTopAfterBadge;
  }
  std::string name;
  Color nameColor = color.value_or(theme::kInk);
  if (data.isSystem) {
    name = data.playerName;
    nameColor = kSystemName;
  } else if (data.isPrivate) {
    name = text("saidTome", data.playerName);
  } else if (data.privateObjName) {
    name = text("youSaidTo", *data.privateObjName);
  } else {
    name = data.playerName + ":";
  }
  Ref<Label> nameLabel = inkLabel(name, kTextSize, nameColor, width_ / 2);
  lineHeight = std::max(lineHeight, nameLabel->height());
  nameLineWidth_ = badgeWidth + nameLabel->width();
  bubble_.width = std::max(bubble_.width, nameLineWidth_ + kColumnGap);
  items_.push_back({std::move(nameLabel), x, top});
  cursor_ = kTopMargin + lineHeight + kRowGap;
}

void ChatRow::placeInBubble(Ref<Node> node, double x) {
  const double left = x > 0 ? x : own() ? kLeftMargin : 2 * kLeftMargin;
  bubble_.width = std::max(bubble_.width, node->width() + kColumnGap);
  const double height = node->height();
  items_.push_back({std::move(node), left, cursor_});
  cursor_ += height + kRowGap;
}

void ChatRow::chatMsg() {
  const std::string& content = data_->content;
  if (!holdsExpression(content)) return placeInBubble(textBlock(content, width_ / 2));
  ExpressionBlock block = expressionBlock(content, width_ / 2 - kExpressionWrapShort);
  const double laidOut = block.lines > 1 ? width_ / 2 : std::max(nameLineWidth_, block.node->width());
  bubble_.width = std::max(bubble_.width, laidOut + kExpressionMargin);
  items_.push_back({std::move(block.node), own() ? kLeftMargin : 2 * kLeftMargin, cursor_});
  cursor_ += block.lineHeight * block.lines + kRowGap - kExpressionLineTrim;
}

void ChatRow::createVoiceChatMsg() {
  Ref<Node> line = make<Node>();
  Ref<Sprite> play = sprite("chat/play.png");
  const Size iconSize = play->size();
  line->setSize({kVoiceIcons * iconSize.width, iconSize.height});
  playIcon_ = &line->add(std::move(play), {iconSize.width / 2, iconSize.height / 2});
  line->add(createIBMLable(formatText("%d'", data_->voice->seconds), kVoiceTextSize),
            {kVoiceIcons * iconSize.width - kColumnGap, iconSize.height / 2}, anchor::kRight);
  placeInBubble(std::move(line), own() ? 25 : 2 * 25);
  afterSettle_.push_back([this](Node& bubble) {
    Ref<Sprite> dot = sprite("chat/new.png");
    dot->setVisible(false);
    const double x = own() ? -kRowGap : bubble.width() + kRowGap;
    playingDot_ = &bubble.add(std::move(dot), {x, bubble.height() / 2});
    bubble.add(make<Button>(bubble.size(),
                            [this] {
                              if (host_) host_->onCallPlayVoice(*this);
                            }),
               bubble.size().center(), anchor::kCenter);
  });
}

void ChatRow::createRequestSupport() {
  const chatData& data = *data_;
  placeInBubble(textBlock(text("chat_msg_node_t_donateTitle"), width_ / 2));
  Ref<ProgressBar> bar =
      progressBar({220, 26}, {.fill = "chat/progress_front.png", .background = "chat/progress_ground.png"});
  bar->updateProgress(data.presentAmount, data.requestAmount);
  bar->add(createIBMLable(formatText("%d/%d", data.presentAmount, data.requestAmount), kBarTextSize),
           bar->size().center());
  Ref<Node> holder = make<Node>(bar->size());
  holder->add(std::move(bar), holder->size().center());
  placeInBubble(std::move(holder));
  bubble_.width += 40;

  const bool mayDonate =
      !own() && data.confirmed && data.myDonateCount < kMostOwnDonations && data.presentAmount < data.requestAmount;
  if (mayDonate) {
    cursor_ += kDonateButton.height + kRowGap;
    afterSettle_.push_back([this](Node& bubble) {
      const Point at{bubble.width() / 2, kRowGap + kDonateButton.height / 2};
      Button& donate = bubble.add(button(text("chat_msg_node_t_donateButton"),
                                         [this] {
                                           if (!host_ || host_->tryStopAudioPlayer()) return;
                                           data_->nodeIndex = index_;
                                           Node* bubbleNode = child(kBubbleTag);
                                           const Point world = bubbleNode->toWorld({bubbleNode->width() / 2, 10});
                                           host_->openDonation(data_, world);
                                         },
                                         {.size = kDonateButton}),
                                  at);
      (void)donate;
    });
  }
  if (isAddToParent_ && data.presentAmount >= data.requestAmount) {
    afterSettle_.push_back([this](Node& bubble) {
      if (data_->delMark == 1) bubble.add(inkLabel(text("help_succ"), kTextSize), {bubble.width() / 2, kRowGap * 2});
      if (host_) host_->requestFilled(data_, index_);
    });
  }
}

void ChatRow::createAgreeInvate() {
  placeInBubble(textBlock(text("msg_node_t_clan_agree_invate"), width_ / 2, theme::kInk, kJoinTextSize));
  bubble_.width = std::max(bubble_.width, 2 * (kAnswerButton.width + 10) + kColumnGap);
  cursor_ += kAnswerButton.height + kRowGap;
  afterSettle_.push_back([this](Node& bubble) {
    const double y = kRowGap + kAnswerButton.height / 2;
    const ButtonLook look{.size = kAnswerButton, .fontSize = 25};
    bubble.add(button(
                   text("ui_buildingCancelUpgradeLayer_t_buttonCommit"),
                   [this] {
                     if (host_ && !host_->tryStopAudioPlayer()) host_->agreeToJoin(data_);
                   },
                   look),
               {bubble.width() / 4 + 5, y});
    ButtonLook refuse = look;
    refuse.face = "chat/button_cancel.png";
    bubble.add(button(
                   text("ui_buildingCancelUpgradeLayer_t_buttonCancel"),
                   [this] {
                     if (host_ && !host_->recording()) host_->refuseToJoin(data_);
                   },
                   refuse),
               {bubble.width() * 3 / 4 - 5, y});
  });
}

void ChatRow::createSysMsg_1() {
  createHeadTimeLevel();
  createPlayerName(data_->isSystem ? std::nullopt : std::optional(COLOR_PEONY));
  // A notice wider than half the row wraps at half the row plus 160. Its bubble then takes the text's own width and
  // the column gap (placeInBubble): never less than half the row and the gap, since the text is wider than half the
  // row, and a bubble of only that would leave up to 140 points of the wrapped text outside it.
  Ref<Label> notice = textBlock(data_->content, systemWrap(width_), data_->isSystem ? kSystemText : COLOR_RED);
  placeInBubble(std::move(notice));
}

void ChatRow::msgSettle() {
  const bool mine = own();
  bubble_.width += kColumnGap;
  // The lines and the row gap under each, and 20 more: the top margin over the name and as much under the last gap.
  bubble_.height = cursor_ - kTopMargin + kColumnGap;
  // A system bubble stands where another sender's does, 125 from the left beside the official face, and holds the
  // widest notice with 20 inside it on either side: a notice wraps at half the row plus 160 (505 of our 690) and
  // starts 20 in, so the bubble is 545 wide and ends 20 short of the row's right edge. Our rows fill the table, 690 of
  // the window's 738, and our official face is a picture of its own, not a slice of this bubble: a bubble 55 wider
  // than the row and centred on it (745) would run 27.5 past the table on each side, where the table cuts it off, and
  // under the face.
  if (data_->isSystem) bubble_.width = systemWrap(width_) + 2 * kOthersInset;

  // The head column's height, or the bubble's below its 25-point drop where that is taller. Weighed without the drop,
  // as the bubble's height plus the row gap, a tall bubble would reach 15 below its row and 5 past its cell, and the
  // table's edge would cut the foot off the newest message: our bubble frames draw their rim 3 points from the foot.
  const double height = std::max(headHeight_, kHeadTop + bubble_.height);
  setSize({width_, height});

  const std::string bubbleFrame = data_->isSystem ? "chat/Official_chat_01.png"
                                  : mine          ? "chat/chat_b022.png"
                                                  : "chat/chat_a022.png";
  Ref<NineSlice> bubble = nineSlice(bubbleFrame, bubble_, kBubbleCap);
  for (Item& item : items_) {
    item.node->setAnchor(anchor::kTopLeft);
    bubble->add(std::move(item.node), {item.x, bubble_.height - item.top});
  }
  items_.clear();
  const double headX = mine ? width_ - kHeadInset - kHeadSide / 2 : kHeadInset + kHeadSide / 2;
  const double bubbleLeft =
      mine ? width_ - kHeadInset - kHeadSide - kBubbleAside - bubble_.width : kHeadInset + kHeadSide + kBubbleAside;
  Node& placed = add(std::move(bubble), {bubbleLeft, height - kHeadTop}, anchor::kTopLeft, 0, kBubbleTag);
  for (auto& callback : std::exchange(afterSettle_, {})) callback(placed);

  // The head column: the time over the row, the face, and the clan rank under it.
  for (auto& [node, top] : head_) {
    if (top == 0) {
      add(std::move(node), {width_ / 2, height}, anchor::kTop);
    } else {
      add(std::move(node), {headX, height - top}, anchor::kTop);
    }
  }
  head_.clear();
  Node& face = add(std::move(avatar_), {headX, height - kHeadTop - kHeadSide / 2}, anchor::kCenter);
  if (!mine && !data_->isSystem) {
    // The face and the marker beside it both open what can be done with the sender.
    const auto openActions = [this, &face] {
      if (!host_ || host_->tryStopAudioPlayer()) return;
      host_->openPlayerActions(data_, face.toWorld({kHeadSide, 0}));
    };
    add(make<Button>(Size{kHeadSide, kHeadSide}, openActions), face.position(), anchor::kCenter);
    add(make<Button>(Picture("chat/tips_icon.png"), openActions),
        {headX + kHeadSide / 2 + kMarkerDrop, height - kHeadTop - kHeadSide - kMarkerDrop}, anchor::kCenter);
  }
  setPosition({0, kRowLift});
  realHeight_ = height + kFinalGap;
}

void ChatRow::setAudionPlayStart() {
  if (!playIcon_ || !playingDot_) return;
  playIcon_->setFrame("chat/stop.png");
  playingDot_->setVisible(true);
}

void ChatRow::setAudioPlayFinish() {
  if (!playIcon_ || !playingDot_) return;
  playIcon_->setFrame("chat/play.png");
  playingDot_->setVisible(false);
}

void ChatRow::setPlayIcon(bool stop) {
  if (playIcon_) playIcon_->setFrame(stop ? "chat/stop.png" : "chat/play.png");
}

void ChatRow::onCleanup() {
  if (host_) host_->rowGone(*this);
  Node::onCleanup();
}

}  // namespace stockade
