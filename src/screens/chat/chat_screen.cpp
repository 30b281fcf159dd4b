#include "screens/chat/chat_screen.h"

#include <algorithm>
#include <utility>

#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/text/keyword_filter.h"
#include "screens/chat/chat_module.h"
#include "screens/chat/chat_voice.h"
#include "screens/chat/donation_popup.h"
#include "screens/chat/expression_picker.h"
#include "session/battle/battle_start.h"
#include "session/chat/chat_ping.h"
#include "session/clan/clan.h"
#include "session/listeners/scenes.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "widgets/dialogs/tips.h"
#include "widgets/kit.h"
#include "widgets/layout/empty_note.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// A full box takes one expression more.
std::size_t longestExpressionCode() {
  std::size_t longest = 0;
  for (const Expression& expression : chatExpressions()) longest = std::max(longest, expression.code.size());
  return longest;
}

constexpr Size kWindow{738, 762};
constexpr double kBorder = 100;
constexpr Size kTabSize{160, 50};
constexpr double kTabGap = 4;
constexpr double kTabCaptionSize = 30;
constexpr double kInputBarHeight = 76;
constexpr double kPrivateTitleHeight = 44;
constexpr double kDetectSeconds = 0.1;
constexpr Size kEditBox{330, 52};
constexpr double kExpressionX = 100;
constexpr double kVoiceButtonX = 35;
constexpr double kMeterHintSize = 18;
constexpr double kMeterHintRaise = 12;
constexpr double kEditBoxLeft = 140;
constexpr Size kSendButton{110, 56};
constexpr double kTipLowering = -0.3 * 768;
constexpr std::string_view kTestBattle = "#bit";
constexpr std::size_t kTestBattleNameAt = 5;
constexpr Color kGrey{100, 100, 100};
constexpr double kNoticeSize = 30;
constexpr ParagraphLook kNoticeLook{.size = kNoticeSize, .color = kGrey};
constexpr double kTitleSize = 25;
constexpr int kPrivateTitleTag = 1;
constexpr double kCloseStep = 0.05;  // Seconds.
constexpr double kCloseSwell = 1.05;

ChatStore* runningStore() { return ChatStore::running(); }

const Route<to::Chat> kChat([](const to::Chat& to) -> Ref<Node> {
  if (ui_chat_t* open = ui_chat_t::instance.get()) {
    if (to.partner) open->enterPrivateChat(*to.partner);
    return Ref<Node>(open);
  }
  ChatStore* store = runningStore();
  if (!store) return nullptr;
  const std::optional<int> tab = to.partner ? std::optional(int{PRIVATE_CHAT}) : to.channel;
  return make<ui_chat_t>(*store, tab, to.partner, to.presetText);
});

int firstTab(const ChatStore& store, std::optional<int> given) {
  if (given) return *given == PRIVATE_CHAT ? PRIVATE_CHAT : *given == CLAN_CHAT ? CLAN_CHAT : GLOBAL_CHAT;
  if (store.privateChatCount() > 0) return PRIVATE_CHAT;
  if (g_mainPlayer.clanId_ != 0 && store.otherNoticeCount() > 0) return CLAN_CHAT;
  if (store.newMsgModeType() == PRIVATE_CHAT) return PRIVATE_CHAT;
  if (store.newMsgModeType() == CLAN_CHAT) return CLAN_CHAT;
  return GLOBAL_CHAT;
}

}  // namespace

ui_chat_t::ui_chat_t(ChatStore& store, std::optional<int> tab, std::optional<to::Chat::Partner> partner,
                     std::string preset)
    : ui_layer_base_t({.actionBar = true}),
      store_(store),
      privateChatData_(std::move(partner)),
      randomContent_(std::move(preset)),
      voice_(std::make_unique<ChatVoice>(*this)) {
  instance = this;
  // Its own pictures (bubbles, the input bar's buttons, the switch, the recording meter) are in "new_chat", and the
  // chat's field plates in "new_chat_2". Our art keeps the faces and the tips icon in "chat", which the friends, the
  // notices and the ticker share, and the window and its tabs in the kit's sheet, so it asks for those two as well.
  resmng::holdPlistRes(
      *this, {"ui/chat/new_chat.plist", "ui/chat/new_chat_2.plist", "ui/chat/chat.plist", "ui/kit/kit.plist"});
  window_ = &addWindow(kWindow, "", {.border = kBorder});
  expose("closeButton", window_->closeButton());
  const std::vector titles{text("ui_chat_t_global_button"), text("ui_chat_t_clan_button"),
                           text("ui_chat_t_privateChat_button")};
  tabs_ = &window_->add(make<TabBar>(
                            titles, [this](int chosen) { buildTab(chosen); }, kTabSize, kTabGap, kTabCaptionSize),
                        window_->tabsAt());
  tabs_->setGuard([this](int chosen) { return mayChooseTab(chosen); });
  for (int i = 0; i < 3; ++i) expose(fmt::format("tab{}", i), tabs_->tab(i));

  createInputBar();
  if (!randomContent_.empty()) setChatContent(randomContent_);
  const int first = firstTab(store_, tab);
  store_.setScreen(this);
  store_.clearNewMsgModeType();
  tabs_->select(first);
  buildTab(first);
  setHoldsNotices(true);
  global::cache_achieve = true;
  keepsNotices_ = Listeners<NoticeKeeper>::add(*this);
  becomeSubScreen();
  every(kDetectSeconds, [this] { detect(); });
}

ui_chat_t::~ui_chat_t() {
  if (ChatStore* store = runningStore(); store == &store_) store_.setScreen(nullptr);
}

bool ui_chat_t::mayChooseTab(int tab) {
  if (tab == CLAN_CHAT && !global::g_repairBuildingData.empty()) {
    showColorTips(text("ui_objAttrLayer_repairBuilding_repair_clan"));
    return false;
  }
  if (g_is_android) voice_->stopPlayRecordForAndroid();
  if (tryStopAudioPlayer()) return false;
  if (!randomContent_.empty()) {
    randomContent_.clear();
    setChatContent("");
  }
  return true;
}

void ui_chat_t::clearTab() {
  expressions_.remove();
  playerActions_.remove();
  tabNodes_.remove();
  if (ccTableView_) ccTableView_->remove();
  ccTableView_ = nullptr;
  // A filled call for troops that waited to go goes now, before the rows are made again.
  store_.closeRemoveSchedult();
  tCellNodeHeight.clear();
  tableData_ = &kNoRows;
}

void ui_chat_t::showTab(int channel) {
  tabs_->select(channel);
  buildTab(channel);
}

void ui_chat_t::buildTab(int channel) {
  clearTab();
  btnIndex_ = channel;
  const Rect body = window_->body();
  Node& nodes = window_->add(make<Node>(Size{body.width, body.height}), body.origin(), anchor::kBottomLeft);
  tabNodes_ = &nodes;
  // The table fills the parchment above the input bar. Our window's rim and tab bar take 128 of its 762 points, so the
  // parchment is 634 high and 558 of it lie above the 76 of the bar: 76 % of the window, 579, would reach under the
  // tabs, and 70 % under the private title. So the tables are 548 high on the world and clan tabs, 10 below the
  // parchment's edge, and 504 under the private tab's 44-point title.
  const double tableHeight = body.height - kInputBarHeight - 10;

  if (channel == GLOBAL_CHAT) {
    addTable(tableHeight);
    addSwitchButton({});
  } else if (channel == CLAN_CHAT) {
    if (g_mainPlayer.clanId_ == 0) {
      nodes.add(make<EmptyNote>(empty::kTalk, text("noClanIdNoClanChat"), body.width - 80, kNoticeLook),
                {body.width / 2, kInputBarHeight + tableHeight / 2});
      addSwitchButton({});
    } else {
      addTable(tableHeight);
      addSwitchButton([this] {
        if (tryStopAudioPlayer()) return;
        giveWayTo(to::Clan{});
      });
    }
    store_.clearOtherNoticeCount();
  } else {
    if (!privateChatData_ && !store_.list(PRIVATE_CHAT).empty()) {
      const chatData& newest = *store_.list(PRIVATE_CHAT).back();
      privateChatData_ = to::Chat::Partner{newest.realPlayerId.value_or(newest.playerId),
                                           newest.realPlayerId ? newest.realName : newest.playerName};
    }
    addPrivateTitle();
    addTable(tableHeight - kPrivateTitleHeight);
    addSwitchButton([this] {
      if (tryStopAudioPlayer()) return;
      giveWayTo(to::Friends{});
    });
    store_.clearPrivateChatCount();
  }
}

// Closed as a close button closes it: the action bar comes back and the notice that waited shows. The screen that
// takes the chat's place then has no bar to bring back when it goes.
template <class Destination>
void ui_chat_t::giveWayTo(const Destination& to) {
  close();
  showScreen(to);
}

void ui_chat_t::addPrivateTitle() {
  Node& nodes = *tabNodes_;
  nodes.removeChild(kPrivateTitleTag);
  const Size box{nodes.width() - 40, kPrivateTitleHeight};
  const Point at{nodes.width() / 2, nodes.height() - kPrivateTitleHeight / 2 - 4};
  if (!privateChatData_) {
    // In the middle of the empty list, as the clan tab says that there is no clan.
    nodes.add(make<EmptyNote>(empty::kTalk, text("ui_chat_t_noPrivateChatObject"), box.width, kNoticeLook),
              nodes.size().center(), 0, kPrivateTitleTag);
    return;
  }
  Nodes parts{inkLabel(text("who_chat_with"), kTitleSize),
              inkLabel(privateChatData_->playerName, kTitleSize, COLOR_RED), inkLabel(text("in_the_chat"), kTitleSize)};
  Ref<Node> title = row(std::move(parts), 0);
  title->fitInto(box);
  nodes.add(std::move(title), at, 0, kPrivateTitleTag);
}

void ui_chat_t::addTable(double height) {
  Node& nodes = *tabNodes_;
  tableData_ = &store_.list(btnIndex_);
  const Size view{nodes.width() - 20, height};
  TableOptions options{.count = static_cast<int>(tableData_->size()),
                       .sizeAt =
                           [this, width = view.width](int index) {
                             return Size{width, rowHeight(index)};
                           },
                       .fill = [this](Node& cell, int index) { fillRow(cell, index); }};
  ccTableView_ = &nodes.add(make<TableView>(view, std::move(options)), {10, kInputBarHeight}, anchor::kBottomLeft);
  expose("chatTable", *ccTableView_);
  const bool taller = ccTableView_->content().height() > view.height;
  ccTableView_->setDragEnabled(taller);
  if (taller) ccTableView_->scrollToEnd();
  noteIfQuiet();
}

// A clan that has said nothing yet leaves its list empty, and no pane of ours is left bare (docs/screens.md, "The
// look"): the note stands over the list until the first word comes.
void ui_chat_t::noteIfQuiet() {
  if (btnIndex_ != CLAN_CHAT || !ccTableView_ || !tableData_->empty()) return quietNote_.remove();
  if (quietNote_) return;
  const Rect list = ccTableView_->bounds();
  quietNote_ = &tabNodes_->add(
      make<EmptyNote>(empty::kTalk, text("ui_chat_t_noClanMessage"), list.width - 80, kNoticeLook), list.center());
}

// Greyed, and without action, where the tab has nowhere to lead.
void ui_chat_t::addSwitchButton(std::function<void()> action) {
  const bool leads = static_cast<bool>(action);
  Ref<Button> button = iconButton(
      "home_icon_2/switch_icon.png", leads ? std::move(action) : [] {});
  if (!leads) {
    for (Node* face : {button->face(), button->pressedFace()}) {
      if (auto* sprite = dynamic_cast<Sprite*>(face)) sprite->setGrey(true);
    }
  }
  expose("switchButton", *button);
  tabNodes_->add(std::move(button), {tabNodes_->width() - 50, kInputBarHeight / 2});
}

int ui_chat_t::placeOf(int index) const { return leaving_ && index >= *leaving_ ? index + 1 : index; }

const ChatRecord& ui_chat_t::recordAt(int index) const {
  require(index >= 0 && placeOf(index) < std::ssize(*tableData_),
          "getCellNodeHeight1,error1, index:{}, self.tableLen_:{}", index, ccTableView_ ? ccTableView_->count() : 0);
  return (*tableData_)[placeOf(index)];
}

double ui_chat_t::rowHeight(int index) {
  // A record's time and sender are whole numbers that every record has (a notice's sender is 0), so no row lacks the
  // two. The height is keyed by the record itself, not by those two: see tCellNodeHeight for why.
  const ChatRecord& record = recordAt(index);
  if (const auto cached = tCellNodeHeight.find(record); cached != tCellNodeHeight.end()) return cached->second;
  // A row made only to be measured acts on nothing.
  const double height =
      ChatRow(record, index + 1, ccTableView_ ? ccTableView_->width() : 0, false, nullptr).realHeight();
  tCellNodeHeight[record] = height;
  return height;
}

void ui_chat_t::fillRow(Node& cell, int index) {
  cell.removeChildren();
  if (placeOf(index) >= std::ssize(*tableData_)) return;
  cell.add(make<ChatRow>(recordAt(index), index + 1, cell.width(), true, this));
}

// The store calls this before the entry leaves its list, so that the table never asks for a row that is gone.
void ui_chat_t::tableDataRemoveOne(int place) {
  if (!ccTableView_ || place < 0 || place >= ccTableView_->count()) return;
  leaving_ = place;
  ccTableView_->removeCell(place);
  leaving_.reset();
  noteIfQuiet();
}

void ui_chat_t::detect() {
  // The playing row must stay as it is until its seconds are over.
  if (voice_->playingForAndroid()) return;
  voice_->update();
  if (!std::exchange(hasNewMsg_, false) || !ccTableView_) return;
  ccTableView_->refresh(static_cast<int>(tableData_->size()));
  noteIfQuiet();
  const bool taller = ccTableView_->content().height() > ccTableView_->height();
  ccTableView_->setDragEnabled(taller);
  // The pop-up points at a row, which must stay where it is.
  if (playerActions_) return;
  taller ? ccTableView_->scrollToEnd() : ccTableView_->scrollToStart();
}

void ui_chat_t::createInputBar() {
  const Rect body = window_->body();
  inputBar_ = &window_->add(make<Node>(Size{body.width, kInputBarHeight}), body.origin(), anchor::kBottomLeft);
  const double y = kInputBarHeight / 2;
  Button& expression =
      inputBar_->add(iconButton("chat/express.png", [this] { toggleExpressions(); }), {kExpressionX, y});
  expose("expressionButton", expression);
  g_is_android ? voice_->createVoiceBtnForAndroid(*inputBar_, kVoiceButtonX)
               : voice_->createVoiceBtn(*inputBar_, kVoiceButtonX);
  Ref<EditBox> box = inputBox(kEditBox, {.placeholder = text("ui_chat_t_placeholder")});
  ccEditBoxMsg_ = &inputBar_->add(std::move(box), {kEditBoxLeft + kEditBox.width / 2, y});
  ccEditBoxMsg_->onChanged([this](const std::string& typed) { onTextChanged(typed); });
  ccEditBoxMsg_->onReturn([this] { send(); });
  expose("chatInput", *ccEditBoxMsg_);
  Button& sendButton = inputBar_->add(button(text("ui_chat_t_send"), [this] { send(); }, {.size = kSendButton}),
                                      {kEditBoxLeft + kEditBox.width + 12 + kSendButton.width / 2, y});
  expose("sendButton", sendButton);
}

void ui_chat_t::toggleExpressions() {
  if (recording()) return;
  if (expressions_) {
    expressions_.remove();
    return;
  }
  expressions_ = &add(make<ui_expression_t>(*this), toLocal(inputBar_->toWorld({20, kInputBarHeight})));
}

void ui_chat_t::setChatContent(std::string content) {
  chatContent_ = std::move(content);
  ccEditBoxMsg_->setText(chatContent_);
}

void ui_chat_t::onTextChanged(const std::string& typed) {
  if (!randomContent_.empty()) {
    // The first change over a preset empties the box, and the text it reported is not kept to send: the box now
    // shows nothing, and keeping that text would send, at the next press of send, words the player no longer sees.
    randomContent_.clear();
    setChatContent("");
    return;
  }
  if (typed.size() > editBoxMaxLength) {
    // The box keeps what was typed, for the player to shorten; what goes stays the last text within the limit.
    ui_tips_layer_t::showTips(text("chatMsgTooLong", static_cast<int>(editBoxMaxLength)), kTipLowering);
    return;
  }
  chatContent_ = typed;
}

void ui_chat_t::send() {
  if (g_is_android) voice_->stopPlayRecordForAndroid();
  if (tryStopAudioPlayer()) return;
  const std::string content = tools::compareAndfilte(chatContent_).text;
  randomContent_.clear();
  if (content.size() > kTestBattle.size() + 2 && content.starts_with(kTestBattle)) {
    const std::string name = content.substr(kTestBattleNameAt);
    setChatContent("");
    scenes::landClose([name] { resmng::sendGsData(gamesvr::packRequestTestBattle(name)); });
    return;
  }
  if (content.empty()) return;
  // The server passes on no line that hides what it holds or turns the text around it; the player is told, and keeps
  // the line to mend.
  if (!couldBeSentAsChatLine(content, longestExpressionCode())) {
    ui_tips_layer_t::showTips(text("chatMsgUnclean"), kTipLowering);
    return;
  }
  sendContent(content, btnIndex_, privateChatData_);
  setChatContent("");
}

void ui_chat_t::sendContent(const std::string& content, int channel, std::optional<to::Chat::Partner> partner) {
  if (channel == PRIVATE_CHAT) {
    if (!partner) return showColorTips(text("ui_chat_t_noPrivateChatObject"));
    resmng::sendGsData(gamesvr::packPrivateChat(partner->playerId, content));
    store_.selfInsertMsg(GLOBAL_CHAT, content, partner->playerName);
    store_.selfInsertPrivateMsg(content, partner->playerName, partner->playerId);
    return;
  }
  if (channel == CLAN_CHAT && g_mainPlayer.clanId_ == 0) return showColorTips(text("noClanIdNoClanChat_tips"));
  resmng::sendGsData(gamesvr::packChatData(channel, PackPing(content).value_or(content)));
  store_.selfInsertMsg(channel, content);
}

void ui_chat_t::enterPrivateChat(const to::Chat::Partner& partner) {
  privateChatData_ = partner;
  if (btnIndex_ == PRIVATE_CHAT) return addPrivateTitle();
  showTab(PRIVATE_CHAT);
}

bool ui_chat_t::tryStopAudioPlayer() {
  if (voice_->recording()) return true;
  voice_->stopAudioPlayer();
  return false;
}

bool ui_chat_t::recording() const { return voice_->recording(); }

void ui_chat_t::initVoiceStatus(ChatRow& row) { voice_->initVoiceStatus(row); }

void ui_chat_t::onCallPlayVoice(ChatRow& row) { voice_->playVoiceRecord(row); }

void ui_chat_t::rowGone(ChatRow& row) { voice_->cellNodeCleanup(row); }

void ui_chat_t::showVoicePeakAni(int kind, int level, const std::string& hint) {
  if (kind <= 0) {
    if (!meter_) return;
    meter_.remove();
    meterHint_ = nullptr;
    ccEditBoxMsg_->setEnabled(true);
    setGameBackgroundMusic(true);
    return;
  }
  std::string frame = "chat/cancel_1.png";
  if (kind == 1) {
    frame = level > preVoicePeakValue_ ? "chat/speak_2.png" : "chat/speak_1.png";
    preVoicePeakValue_ = level;
  }
  if (auto* meter = static_cast<Sprite*>(meter_.get())) {
    meter->setFrame(frame);
    if (meterHint_ && !hint.empty()) meterHint_->setText(hint);
    return;
  }
  Sprite& meter = window_->add(sprite(frame), window_->size().center());
  meter_ = &meter;
  if (!hint.empty()) {
    meterHint_ = &meter.add(label(hint, kMeterHintSize), {meter.width() / 2, kMeterHintRaise}, anchor::kBottom);
  }
}

void ui_chat_t::openPlayerActions(const ChatRecord& record, Point world) {
  const int clanId = record->clanId.value_or(0);
  // The sender's clan, which need not be the player's own.
  const auto visitClan = guard([this, clanId] { giveWayTo(to::Clan{.clanId = clanId}); });
  playerActions_ = showScreen(
      to::PlayerActions{.playerId = record->playerId,
                        .playerName = record->playerName,
                        .clanId = clanId,
                        .at = world,
                        .visitClan = clanId > 0 ? std::function<void()>(visitClan) : std::function<void()>()});
}

void ui_chat_t::openDonation(const ChatRecord& record, Point world) { showDonationPopup(record, world); }

void ui_chat_t::agreeToJoin(const ChatRecord& record) {
  resmng::sendGsData(gamesvr::packClanAgreeInvite(FLAG_INVITE_JOIN_CLAN_AGREE_REQUIRE, record->playerId));
  const ChatRecord held = record;  // The row that holds it goes with it.
  store_.removeMsgboxAtIndex(held->playerId, held->msgType);
}

void ui_chat_t::refuseToJoin(const ChatRecord& record) {
  const ChatRecord held = record;
  store_.removeMsgboxAtIndex(held->playerId, held->msgType);
}

// Made while the table fills a cell: the removal and the pop-up wait for the frame's end.
void ui_chat_t::requestFilled(const ChatRecord& record, int index) {
  after(0, [this, record, index] {
    store_.addShareTimerRemove({.msg = record, .time = ChatStore::kFullRequestSeconds, .index = index});
    ui_donate_layer_t::updateAllData(*record);
  });
}

// The window swells a little and fades before it goes.
void ui_chat_t::onCloseButton() {
  if (closing_ || tryStopAudioPlayer()) return;
  closing_ = true;
  window_->run(
      sequence(together(sequence(scaleTo(kCloseStep, kCloseSwell), scaleTo(kCloseStep, 1)), fadeOut(2 * kCloseStep)),
               call([this] { close(); })));
}

void ui_chat_t::onCleanup() {
  voice_->closeVoice();
  playerActions_.remove();
  // When the client ends, the store may have gone before the scene's screens.
  if (ChatStore::running() == &store_) {
    store_.setScreen(nullptr);
    store_.clearNewMsgModeType();
  }
  keepsNotices_.reset();
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
