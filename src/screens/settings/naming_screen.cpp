// Asks a new player for a name. It has no way out but a name that the server accepts.
#include <algorithm>

#include "foundation/platform_facts.h"
#include "foundation/text/keyword_filter.h"
#include "foundation/text/text_tools.h"
#include "foundation/text/typed_texts.h"
#include "platform/settings.h"
#include "session/account/account.h"
#include "session/account/photo_store.h"
#include "session/account/profile.h"
#include "session/listeners/hud.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/random_name.h"
#include "village/land/land.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_move_npc.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// The regional edition's names are words with a space between them, as "Lý Hải Nam"; the other edition's have none.
std::string spacedAsWritten(std::string_view typed) {
  // Here every space goes, so "Ann Lee" becomes "AnnLee".
  if (!g_version_vietnam) {
    std::string name(typed);
    std::erase(name, ' ');
    return name;
  }
  std::string name;
  // Empty pieces come from leading, trailing or doubled spaces. Skipping them and putting one
  // space before each word but the first turns "  Lý  Hải " into "Lý Hải".
  for (const std::string& word : tools::split(typed, " ")) {
    if (!word.empty()) name += (name.empty() ? "" : " ") + word;
  }
  return name;
}

// Room for the spaces between the words.
int kLongestTypedName() { return kLongestPlayerName + (g_version_vietnam ? kMostPlayerNameParts - 1 : 0); }

constexpr Size kSize{634, 432};
constexpr double kMiddle = 378;  // Of the room beside the adjutant.
constexpr int kManPortrait = 3;
constexpr int kWomanPortrait = 2;

// Changes the name over the hero on the map and the one in its server data together, so that the
// two agree. Without a village or a hero in it there is nothing to rename.
void renameHero(const std::string& name) {
  CGameHero* hero = land_t::current() ? land_t::current()->control().GetMyHero() : nullptr;
  if (!hero) return;
  hero->obj().unitView().ShowNameAndLevel(name);
  hero->GetServerData().Name = name;
}

// A name goes through three steps: chooseSex() proposes one, confirm() checks and sends it, and
// the server's answer arrives in setGiveNameResult(). Only a success reaches takeName(), which
// makes the name the player's; a refusal shows a tip and leaves the screen open for another try.
class ui_give_name_Layer_t final : public ui_layer_base_t, private NamingListener {
 public:
  ui_give_name_Layer_t() {
    resmng::holdPlistRes(*this, {"ui/login/account_manager.plist", "ui/give_name/give_name.plist"});
    centerAs(kSize);
    add4IconBackground(*this, kSize, 14);
    add(sprite("give_name/Adjutant.png"), {40, 222});
    Node& bubble = add(sprite("account_manager/word_bg.png"), {kMiddle - 12, 338});
    bubble.add(paragraph(text("ui_givename_tips_label"), {370, 86}), bubble.size().center() + Point{11, 0});

    const Size box{316, 57};
    name_ = &add(
        make<EditBox>(
            box, EditOptions{.fontSize = 26, .color = COLOR_BLACK, .maxLength = kLongestTypedName(), .padding = 16},
            nineSlice("account_manager/name_input_box.png", box)),
        {kMiddle - 38, 232});
    // The box takes no more than a name may hold; a letter past that says why it did not come (docs/home.md).
    name_->onFull([] { showColorTips(text("ui_givename_editPlaceHolderStr")); });
    // Choosing the current sex again draws another name; sex_ is read at the tap, not when the
    // button is made.
    add(iconButton("give_name/random.png", [this] { chooseSex(sex_); }), {kMiddle + 166, 232});
    manMark_ = &addSexChoice(SEX_MALE, "ui_givename_man", kMiddle - 90);
    womanMark_ = &addSexChoice(SEX_FEMALE, "ui_givename_woman", kMiddle + 90);
    add(button(text("ui_network_ccLabelConfirmStr"), [this] { confirm(); },
               {.size = {190, 62}, .face = "home_icon_2/name_input_button.png"}),
        {kMiddle, 78});

    // Has to follow the making of the box and both marks, since chooseSex() writes to all three.
    // It also means that the box never opens empty-handed: a proposed name is put in at once.
    chooseSex(SEX_MALE);
    keep(Listeners<NamingListener>::add(*this));
  }

 private:
  // Returns its mark.
  Node& addSexChoice(PlayerSex sex, std::string_view caption, double x) {
    const Ref<Node> circle = sprite("account_manager/sex_select_bg.png");
    add(make<Button>(row({circle, inkLabel(text(caption), 24, theme::kInk, 110)}, 10), [this, sex] { chooseSex(sex); }),
        {x, 160});
    // The mark is a child of the circle, which the button's row holds, so the returned reference
    // lasts as long as the button does.
    return circle->add(sprite("account_manager/sex_select_button.png"), circle->size().center());
  }

  void chooseSex(PlayerSex sex) {
    sex_ = sex;
    manMark_->setVisible(sex == SEX_MALE);
    womanMark_->setVisible(sex == SEX_FEMALE);
    // Replaces whatever is in the box, a name typed by hand included.
    name_->setText(randomGainName(sex));
  }

  void confirm() {
    const std::string name = spacedAsWritten(name_->text());
    // The fault is found once, but the tests below set which tip wins: too short comes first, then
    // the word filter, then special characters. A name that is both filtered and badly spelt gets
    // the filter's tip.
    const NameFault fault = playerNameFault(name, g_version_vietnam ? NameSpacing::kBetweenWords : NameSpacing::kNone);
    if (fault == NameFault::kTooShort) return showColorTips(text("ui_givename_editPlaceHolderStr"));
    if (tools::compareAndfilte(name).masked) return showColorTips(text("ui_givename_editFilteName"));
    if (fault == NameFault::kSpecialCharacter) return showColorTips(text("ui_givename_specil_char"));
    if (fault != NameFault::kNone) return showColorTips(text("ui_givename_editInvalidName"));
    resmng::sendGsData(gamesvr::packGsGiveName(name, sex_));
    // Kept apart from the box, whose text may be changed before the answer comes; takeName() must
    // use the name that the server judged.
    sentName_ = name;
    // The portrait follows the chosen sex as soon as the name is sent, without waiting for the
    // answer.
    choosePortrait(sex_ == SEX_MALE ? kManPortrait : kWomanPortrait);
    Listeners<HudListener>::notify(&HudListener::refreshAvatar);
  }

  void setGiveNameResult(int result) override {
    switch (result) {
      case FLAG_GIVE_NAME_SUCC:
        return takeName();
      case FLAG_GIVE_NAME_REPEAT_NAME:
        return showColorTips(text("ui_givename_editExistName"));
      case FLAG_GIVE_NAME_DB_ERROR:
        return showColorTips(text("ui_givename_editSystemError"));
      case FLAG_GIVE_NAME_INVALID_NAME:
        return showColorTips(text("ui_givename_editInvalidName"));
    }
  }

  void takeName() {
    // Both copies are set before the listeners are told, so a listener that reads them finds the
    // new name.
    global::g_mainPlayer.playerName_ = resmng::g_bind_name = sentName_;
    Listeners<HudListener>::notify(&HudListener::refreshName);
    renameHero(sentName_);
    // A tutorial that waited for the name closes the screen when its story begins.
    const bool wasAwaited = guide::Achieve(GUIDE_NAMING);
    // The screen stays open only when the tutorial was waiting for the name, is not over and is
    // not switched off in the settings. closeNaming() then ends it.
    if (!wasAwaited || guide::IsGuideOver() || settings().g_isCloseGuide) close();
  }

  void closeNaming() override { close(); }

  EditBox* name_;
  Node* manMark_;
  Node* womanMark_;
  PlayerSex sex_ = SEX_MALE;
  // Empty until a name has passed the checks in confirm().
  std::string sentName_;
};

const Route<to::Naming> kRoute([](const to::Naming&) { return make<ui_give_name_Layer_t>(); });

}  // namespace
}  // namespace stockade
