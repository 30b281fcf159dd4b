// The player's own profile: the portrait, and the two short texts that others see.
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/text/file_names.h"
#include "foundation/text/keyword_filter.h"
#include "foundation/text/text_tools.h"
#include "foundation/text/typed_texts.h"
#include "session/account/photo_store.h"
#include "session/account/profile.h"
#include "session/listeners/hud.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "village/land/land.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/game_state_control.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/pictures/avatar.h"
#include "widgets/pictures/spinner.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{721, 569};
constexpr double kLeft = 50;
constexpr double kContentX = 180;
// Leaves the same margin on the right as on the left: 721 - 50 - 180 = 491.
constexpr double kContentWidth = kSize.width - kLeft - kContentX;
constexpr double kHeadY = 422;
constexpr double kSlotsY = 282;
constexpr int kAvatarSide = 80;
constexpr double kSlotPicture = 72;
constexpr Size kTextPlate{kContentWidth, 64};
constexpr double kTextPlateBorder = 7;

// Empty when no village is loaded or it has no hero; the line in the head then shows its caption
// alone.
std::string heroName() {
  const CGameHero* hero = land_t::current() ? land_t::current()->control().GetMyHero() : nullptr;
  return hero ? hero->GetServerData().armyConfig->name : "";
}

// The two halves of this screen take effect at different times. A portrait is sent as soon as it
// is tapped, while the two texts stay in their boxes until the close button is used. A new photo
// comes in through the OwnPhotoListener calls, each of which may arrive long after pickPhoto() has
// returned.
class ui_photo_layer_t final : public ui_layer_base_t, private OwnPhotoListener {
 public:
  ui_photo_layer_t() : ui_layer_base_t({.actionBar = true}) {
    resmng::holdPlistRes(*this, {"ui/photo/photo.plist", "ui/chat/new_chat_2.plist"});
    addWindow(kSize, text("ui_photo_title"));
    addHead();
    addCaption("ui_photo_figure", kSlotsY);
    add(nineSlice("photo/frame_image.png", {kContentWidth, 112}), {kContentX, kSlotsY}, anchor::kLeft);
    // A node of its own for the avatar and the slots, so that showPortraits() can empty and refill
    // it without touching the text boxes and what is typed in them.
    portraits_ = &add<Node>();
    zone_ = &addTextBox("ui_photo_zone_title", "photo/frame_zone.png", "ui_photo_zone", global::playerZone,
                        static_cast<int>(kZoneBox.characters), 168);
    signature_ = &addTextBox("ui_photo_signature_title", "photo/frame_signature.png", "ui_photo_signature",
                             global::signature, static_cast<int>(kSignatureBox.characters), 92);

    // Must come before showPortraits(), which reads the record filled in here to decide what the
    // last slot shows.
    lookUpOwnPhoto();
    showPortraits();
    keep(Listeners<OwnPhotoListener>::add(*this));
    becomeSubScreen();
  }

 private:
  void addCaption(std::string_view key, double y) {
    add(inkLabel(text(key), 22, theme::kInk, kContentX - kLeft - 14), {kLeft, y}, anchor::kLeft);
  }

  void addHead() {
    const auto line = [](std::string_view key, const std::string& value) {
      return inkLabel(text(key) + value, 22, theme::kInk, 250);
    };
    add(column({line("ui_photo_name", g_mainPlayer.playerName_),
                line("ui_photo_level", std::to_string(g_mainPlayer.playerLv_)),
                row({line("ui_photo_work", heroName()),
                     iconButton("photo/zoom.png", [] { openScreen(to::HeroDetail{}); })},
                    10)},
               6, Align::Left),
        {kContentX + 4, kHeadY - 4}, anchor::kLeft);
    add(button(text("ui_photo_upload"), [this] { pickPhoto(); }, {.size = {190, 58}, .fontSize = 22}),
        {kSize.width - kLeft, kHeadY}, anchor::kRight);
  }

  // A box on its plate, which glows while it is edited.
  EditBox& addTextBox(std::string_view caption, std::string_view plate, std::string_view placeholder,
                      const std::string& value, int maxLength, double y) {
    addCaption(caption, y);
    Node& frame = add(nineSlice(plate, kTextPlate), {kContentX, y}, anchor::kLeft);
    // The border is taken off on both sides: 491 by 64 leaves a field of 477 by 50, and the plate
    // shows around it.
    const Size field{kTextPlate.width - 2 * kTextPlateBorder, kTextPlate.height - 2 * kTextPlateBorder};
    EditBox& box = frame.add(make<EditBox>(field,
                                           EditOptions{.fontSize = 22,
                                                       .color = theme::kInk,
                                                       .placeholder = text(placeholder),
                                                       .placeholderColor = theme::kFaintInk,
                                                       .maxLength = maxLength,
                                                       .padding = 12},
                                           nineSlice("chat/editbox_bg2.png", field, 14)),
                             kTextPlate.center());
    // Added after the box and so drawn over it. It belongs to the same plate as the box, so the
    // callbacks below can hold it by reference.
    Node& glow = frame.add(nineSlice("photo/frame_editing.png", kTextPlate), kTextPlate.center()).setVisible(false);
    return box.prefill(value).onBegan([&glow] { glow.setVisible(true); }).onEnded([&glow] { glow.setVisible(false); });
  }

  static void lookUpOwnPhoto() {
    const std::string name = initPhotoName().small;
    const PhotoLookup found = Listeners<PhotoFiles>::ask({}, &PhotoFiles::getPhotoFilePath, name,
                                                         g_mainPlayer.playerId_, myPhotoVersion, false);
    // Cleared first, so that a photo which is not ready counts as missing even if an earlier
    // lookup had found one. Only the flag is reset; name and path are replaced when the photo is
    // there.
    g_mainPlayer.tMyPhotoInfo_.isExist = false;
    if (found.ready) g_mainPlayer.tMyPhotoInfo_ = {name, true, *found.ready};
  }

  // The slot of the player's own photo while there is none: a figure to fill in, over the words that say whose.
  static Ref<Node> ownPhotoToCome() {
    return column({icon("photo/own_photo_empty.png", 34),
                   paragraph(text("ui_photo_create"), {kSlotPicture, 38}, {.size = 16, .color = theme::kFaintInk})},
                  0);
  }

  // The avatar, and the five slots with the mark on the chosen one. An avatar made for a photo that has just come
  // waits for no download.
  void showPortraits(bool listens = true) {
    portraits_->removeChildren();
    portraits_->add(avatar({.playerId = g_mainPlayer.playerId_, .isOnline = true},
                           {.size = {kAvatarSide, kAvatarSide}, .listenDown = listens}),
                    {kLeft, kHeadY}, anchor::kLeft);
    const OwnPhoto& own = g_mainPlayer.tMyPhotoInfo_;
    // Null when there is no photo, and a null picture is what makes the last slot show the
    // invitation instead.
    const FrameRef ownPicture = own.isExist ? tools::createFrameFromPng(own.filePath) : nullptr;
    Nodes slots;
    for (int tag = 1; tag <= PhotoName::kUploaded; ++tag) {
      // Tags count from 1 and the table from 0, so tag 1 takes entry 0. The last tag, kUploaded,
      // has no entry there and takes the player's own photo.
      const FrameRef picture = tag == PhotoName::kUploaded ? ownPicture : Picture(systemImageInfo[tag - 1]).frame;
      const Ref<Node> slot = sprite("photo/frame_bottom.png");
      slot->add(picture ? Ref<Node>(icon(picture, kSlotPicture)) : ownPhotoToCome(), slot->size().center());
      if (global::nowPhotoTag == tag) slot->add(sprite("photo/select_photo.png"), slot->size().center());
      // A slot without a picture gets no tap handler, so choose() is never called from here for an
      // own photo that does not exist. The tag is captured by value because the loop goes on
      // changing it.
      slots.push_back(make<Button>(slot, picture ? OnTap([this, tag] { choose(tag); }) : nullptr));
    }
    portraits_->add(row(slots, 11), {kContentX + kContentWidth / 2, kSlotsY});
  }

  // The server is sent both the picture's name and its tag: for the own photo the name found by
  // lookUpOwnPhoto(), otherwise the table's entry. The slots are rebuilt after choosePortrait()
  // because the mark is placed from global::nowPhotoTag.
  void choose(int tag) {
    resmng::sendGsData(gamesvr::gsUpdatePhotoName(
        tag == PhotoName::kUploaded ? g_mainPlayer.tMyPhotoInfo_.photoName : std::string(systemImageInfo[tag - 1]),
        tag));
    choosePortrait(tag);
    showPortraits();
    Listeners<HudListener>::notify(&HudListener::refreshAvatar);
  }

  // The platforms part here. Windows does nothing, Android hands both file names over and is done,
  // and the rest show a hint and keep a subscription to the chooser.
  void pickPhoto() {
    if (g_is_windows) return;
    const OwnPhotoNames names = initPhotoName();
    if (g_is_android) return PhotoImage::instance().loadCropImage(names.small, names.big);
    // This build's chooser, on the desktop, takes a picture dropped on the window, which no player would guess.
    showColorTips(text("ui_photo_pick_hint"));
    // Storing the subscription ties the chooser to this screen, which lets go of it in
    // onCleanup(). The callback captures nothing, so it does not reach back into the screen: a
    // picked photo goes straight to uploadOwnPhoto(), and other events are only logged.
    picker_ = PhotoImage::instance().pickAlbumImage(names.small, names.big, kAvatarSide,
                                                    [](PhotoEvent code, const std::string& paths) {
                                                      if (code == PhotoEvent::Picked) return uploadOwnPhoto(paths);
                                                      cclog("photo pick {}: {}", static_cast<int>(code), paths);
                                                    });
  }

  void onUploadStarted() override {
    blocksTouches(true);
    loadingAction::RefreshWaiting(*this, kSize.center());
  }

  // Undoes both steps of onUploadStarted() and then draws the slots again from the present record
  // of the photo.
  void onUploadEnded() override {
    blocksTouches(false);
    loadingAction::cleanLoadingAction();
    showPortraits();
  }

  // The switch belongs to the engine and not to this screen, so it is touched only on a real
  // change. A second call with false does nothing, and input that something else had turned off is
  // not turned on by mistake.
  void blocksTouches(bool blocks) {
    if (std::exchange(isBlocking_, blocks) != blocks) engine().input().setEnabled(!blocks);
  }

  void onOwnPhotoArrived() override { showPortraits(false); }

  // Only this way out sends the texts.
  void onCloseButton() override {
    // One filtered text holds back both: nothing is stored or sent, and the screen stays open for
    // the player to change it.
    if (tools::compareAndfilte(zone_->text()).masked || tools::compareAndfilte(signature_->text()).masked)
      return showColorTips(text("chat_msg_filte"));
    // The globals are set first and the message is built from them, so the game and the server get
    // the same texts. Mind the order of the arguments: the signature goes before the zone.
    global::playerZone = sentFrom(kZoneBox, zone_->text());
    global::signature = sentFrom(kSignatureBox, signature_->text());
    resmng::sendGsData(gamesvr::gsUpdateSignatureZone(global::signature, global::playerZone));
    close();
  }

  void onCleanup() override {
    picker_.reset();
    // If the screen goes away during an upload, onUploadEnded() may no longer reach it. Without
    // this line the engine's input would stay off for the whole game.
    blocksTouches(false);
    ui_layer_base_t::onCleanup();
  }

  Node* portraits_;
  EditBox* zone_;
  EditBox* signature_;
  Subscription picker_;
  // Whether this screen is the one that has turned the engine's input off.
  bool isBlocking_ = false;
};

const Route<to::OwnProfile> kRoute([](const to::OwnProfile&) { return make<ui_photo_layer_t>(); });

}  // namespace
}  // namespace stockade
