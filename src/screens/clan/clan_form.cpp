#include "screens/clan/clan_form.h"

#include "config/tables/social.h"
#include "engine/controls/edit_box.h"
#include "foundation/text/keyword_filter.h"
#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/clan/clan_lists.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"
#include "widgets/rows/top_rows.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// The ranking window's sheets and the account screens'.
const std::vector<std::string_view> kFormSheets = [] {
  std::vector<std::string_view> sheets = kClanScreenSheets;
  sheets.insert(sheets.end(), {"ui/login/account_manager.plist", "ui/loading/loading.plist"});
  return sheets;
}();

constexpr double kCaptionShare = 0.3;  // Captions end there, and controls begin a little after.
constexpr double kControlShare = 0.34;
constexpr Size kNameBox{300, 54};
constexpr Size kDescriptionBox{420, 110};
constexpr Size kValueBox{220, 52};
constexpr double kIconSide = 84;
constexpr double kArrowGap = 36;
constexpr int kBrowserColumns = 4;
constexpr Size kBrowserCell{130, 130};

std::vector<int> trophyChoices() {
  std::vector<int> choices;
  for (const double choice :
       tools::convertTableStrToNum(tools::split(config::globalconfig().at(1).string_value, ","))) {
    choices.push_back(static_cast<int>(choice));
  }
  return choices;
}

// Steps round from one end to the other, both ways, through 1 to `count`.
int stepRound(int value, int direction, int count) {
  value += direction;
  if (value < 1) return count;
  if (value > count) return 1;
  return value;
}

}  // namespace

ui_new_clan_t::ui_new_clan_t(bool isNew, const ClanFormData& data, Size size, std::function<void()> closeHost)
    : Node(size),
      isNew_(isNew),
      size_(size),
      closeHost_(std::move(closeHost)),
      cups_(trophyChoices()),
      settings_(data.settings) {
  resmng::holdPlistRes(*this, kFormSheets);
  if (!isNew) clanName_ = data.clanName.value_or(" ");
  const auto found = std::ranges::find(cups_, settings_.joinCup);
  joinCupType_ = found == cups_.end() ? 1 : static_cast<int>(found - cups_.begin()) + 1;
  hasGold_ = !isNew || g_mainPlayer.hasEnoughResource(COST_GOLD, kCreationPrice).ok;
  controls_ = &add<Node>(size);
  addControls();
  showValues();
}

void ui_new_clan_t::addControls() {
  const double captionX = size_.width * kCaptionShare;
  const double controlX = size_.width * kControlShare;
  const auto rowY = [this](double share) { return size_.height * share; };
  const auto caption = [&](std::string_view key, double share) {
    controls_->add(inkLabel(text(key), 24, theme::kInk, captionX - 20), {captionX, rowY(share)}, anchor::kRight);
  };

  caption("ui_new_clan_t_clan_name", 0.88);
  if (isNew_) {
    nameField_ = &add(
        inputBox(kNameBox,
                 {.fontSize = 24, .placeholder = text("ui_clanname_editPlaceHolderStr"), .maxLength = kNameCharacters}),
        {controlX + kNameBox.width / 2, rowY(0.88)});
    nameField_->onChanged([this](const std::string& typed) { clanName_ = typed; });
  } else {
    controls_->add(inkLabel(*clanName_, 26, theme::kInk, kNameBox.width), {controlX, rowY(0.88)}, anchor::kLeft);
  }

  caption("ui_new_clan_t_symbol", 0.71);
  icon_ = &controls_->add(icon(clanIconFrame(settings_.clanIcon), kIconSide), {controlX + kIconSide / 2, rowY(0.71)});
  // The word also ends the research reminder's line, after a space.
  controls_->add(button(std::string(trimmed(text("ui_new_clan_t_browse"))), [this] { openIconBrowser(); },
                        {.size = {150, 52}, .face = face::kBlue}),
                 {controlX + kIconSide + 110, rowY(0.71)});

  caption("ui_new_clan_t_description", 0.52);
  description_ = &controls_->add(
      inputBox(kDescriptionBox,
               {.fontSize = 21, .placeholder = " ", .maxLength = kDescriptionCharacters, .multiLine = true}),
      {controlX + kDescriptionBox.width / 2, rowY(0.52)});
  description_->prefill(settings_.description);

  caption("ui_new_clan_t_clan_type", 0.33);
  addSelector(rowY(0.33), clanType_, [this](int direction) { stepClanType(direction); });
  caption("ui_new_clan_t_join_cup", 0.2);
  addSelector(rowY(0.2), joinCup_, [this](int direction) { stepJoinCup(direction); });

  const OnTap commit = [this] { this->commit(); };
  Node& button =
      isNew_ ? static_cast<Node&>(controls_->add(
                   costButton(text("ui_new_clan_t_found"), {COST_GOLD, kCreationPrice}, commit, {.size = {260, 60}})))
             : controls_->add(stockade::button(text("ui_new_clan_t_commitModify"), commit, {.size = {210, 60}}));
  button.setPosition(size_.width / 2, rowY(0.06));
  if (!hasGold_) static_cast<CostButton&>(button).setPriceColor(theme::kRed);
}

void ui_new_clan_t::addSelector(double y, Label*& shown, std::function<void(int)> step) {
  const double middle = size_.width * kControlShare + kValueBox.width / 2 + kArrowGap + 8;
  controls_->add(nineSlice("interface/input_box.png", kValueBox, 14), {middle, y});
  shown = &controls_->add(inkLabel("", 24, theme::kInk, kValueBox.width - 20), {middle, y});
  for (const auto& [frame, direction] : {std::pair{"interface/arrow_left.png", -1}, {"interface/arrow_right.png", 1}}) {
    controls_->add(iconButton(
                       frame, [step, direction] { step(direction); }, 48),
                   {middle + direction * (kValueBox.width / 2 + kArrowGap), y});
  }
}

void ui_new_clan_t::showValues() {
  clanType_->setText(clanTypeText(settings_.joinType));
  joinCup_->setText(groupedDigits(settings_.joinCup));
  icon_->setFrame(clanIconFrame(settings_.clanIcon));
}

void ui_new_clan_t::stepClanType(int direction) {
  settings_.joinType = stepRound(settings_.joinType, direction, CLAN_JOIN_CLOSED);
  showValues();
}

void ui_new_clan_t::stepJoinCup(int direction) {
  joinCupType_ = stepRound(joinCupType_, direction, static_cast<int>(cups_.size()));
  if (joinCupType_ < 1 || joinCupType_ > std::ssize(cups_)) {
    joinCupType_ = 1;
    settings_.joinCup = 0;
  } else {
    settings_.joinCup = cups_[joinCupType_ - 1];
  }
  showValues();
}

void ui_new_clan_t::openIconBrowser() {
  if (browser_) return;
  isHide_ = true;
  controls_->setVisible(false);
  if (nameField_) nameField_->setText("").setVisible(false);
  heldDescription_ = description_->text();
  description_->setText("");

  Node& browser = add<Node>(size_);
  browser_ = &browser;
  browser.add(inkLabel(text("ui_new_clan_t_clanIconBrowse_title"), 28, theme::kInk, size_.width * 0.8),
              {size_.width / 2, size_.height * 0.9});
  Nodes icons;
  for (int badge = 1; badge <= kClanIconCount; ++badge) {
    icons.push_back(iconButton(
        clanIconFrame(badge), [this, badge] { chooseIcon(badge); }, kBrowserCell.width - 20));
  }
  browser.add(grid(icons, kBrowserColumns, kBrowserCell), {size_.width / 2, size_.height * 0.45});
}

void ui_new_clan_t::chooseIcon(int icon) {
  settings_.clanIcon = icon;
  browser_.remove();
  isHide_ = false;
  controls_->setVisible(true);
  if (nameField_) nameField_->setText(clanName_.value_or("")).setVisible(true);
  description_->setText(heldDescription_);
  showValues();
}

void ui_new_clan_t::setCreateClanVisible(bool shown) {
  setVisible(shown);
  isHide_ = !shown || browsing();
  if (!nameField_) return;
  // What the field no longer shows is not sent.
  nameField_->setText("");
  if (isNew_) clanName_.reset();
  nameField_->setVisible(!isHide_);
}

// The name of a new clan, and the notice of a new or a changed one, must hold no forbidden word. The word filter's
// own rule covers clan names and notices and asks the screens that make them to refuse a forbidden word; the form's
// rule would send a new clan's notice unfiltered. The filter's rule holds: an edit refuses such a word already, and a
// word that an edit refuses would otherwise reach every player through the founding. The masked text is never sent.
void ui_new_clan_t::commit() {
  if (isNew_ && !hasGold_) return showColorTips(text("goldIsNotEnough"));
  if (!clanName_) return;
  settings_.description = description_->text();
  if (settings_.description.size() > kDescriptionBytes) return showColorTips(text("ui_new_clan_t_invalidDescription"));
  const bool forbidden =
      (isNew_ && tools::compareAndfilte(*clanName_).masked) || tools::compareAndfilte(settings_.description).masked;
  if (forbidden) return showColorTips(text("chat_msg_filte"));
  resmng::sendGsData(isNew_ ? gamesvr::packCreateClan(*clanName_, settings_) : gamesvr::packModifyClan(settings_));
  // The host closes with a commit, the clan screen too after an edit: its header would show the clan as it was until
  // the result came, and the result's tip tells whether the change was made. The clan opens afresh from its keep.
  if (closeHost_) closeHost_();
}

}  // namespace stockade
