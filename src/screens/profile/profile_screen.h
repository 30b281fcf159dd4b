// Another player's profile on five pages side by side: the player and the hero, the goddess blessings, and the lucky
// stars on the hero, on the troops and on the buildings. It shows its frame until the server's answer arrives.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "engine/controls/table_view.h"
#include "session/friends/other_players.h"
#include "widgets/bases/modal.h"

namespace stockade {

enum ProfilePage : int {
  PAGE_BASE = 0,
  PAGE_BLESSING = 1,
  PAGE_HERO_STARS = 2,
  PAGE_TROOP_STARS = 3,
  PAGE_BUILDING_STARS = 4
};

class ui_moreInfo_layer final : public ui_layer_base_t, private OtherPlayerListener {
 public:
  static inline Weak<ui_moreInfo_layer> g_layer;
  static constexpr int horTableLen_ = 5;

  explicit ui_moreInfo_layer(bool setObjAttr);

  // Reads the answer, and builds the pages from it.
  void getSeriveData(const OtherInfoReply& profile) override;

  const std::optional<OtherInfoReply>& data() const { return data_; }
  int currentPage() const { return currentPage_; }
  TableView* pages() const { return ccTableViewHor_; }
  // The slot whose blessing the blessing page shows.
  int goddessSlot() const { return goddessSlot_; }
  Node* starBox() const { return spMoreInfoBg_.get(); }

  static std::string_view getCurTitle(int index);

 private:
  void onCleanup() override;

  void createHorGroupTableView();
  void addSliderDot();
  void showPage(int index);
  void horGroupTableCellAtIndex(Node& page, int index);
  // Builds the page of that index into its container.
  void addButtonArrary(Node& page, int index);
  void onPageTapped(int index);

  void addBasePage(Node& page);
  void createAvatar(Node& page, Point at);
  void showDetails(Node& page);
  // The first touch that begins anywhere is the node's, which runs the callback once and swallows the touch.
  static void registerTouch(Node& node, std::function<void()> callback);

  void addBlessingPage(Node& page);
  void setGoddsInfo(int slot);
  void addStarPage(Node& page, int index);
  void addStartInfo(Node& page, int index, int hole, Point at);

  std::optional<OtherInfoReply> data_;
  Window* window_;
  TableView* ccTableViewHor_ = nullptr;
  std::array<Sprite*, horTableLen_> pageDot_{};
  int currentPage_ = 1;
  Weak<Node> moreinfoLayer_;

  // The blessing page's parts, while it is built.
  Weak<Sprite> spGoddess_;
  Weak<Sprite> spGoddessBlessInfo_;
  Weak<Label> goddessName_;
  Weak<Label> lableGoddessLv_;
  Weak<Label> lableGoddessAttack_;
  Weak<Label> lableGoddessDefence_;
  int goddessSlot_ = 1;

  int starIdx_ = 0;  // The page whose hole was tapped last.
  // Set by the tap that has just opened a box, which the page then hears too and must not take for a tap elsewhere.
  bool notRemove_ = false;
  Weak<Node> spMoreInfoBg_;
};

// The hero picture of the base page, and that of the hero's star page, which count the round hundreds the other way.
std::string_view heroPictureOfBase(int heroId);
std::string_view heroPictureOfStars(int heroId);

// The first of the player's blessings whose row has that slot; null without one.
const tWish* wishInSlot(const OtherInfoReply& profile, int slot);
// The star that sits in a hole of a kind's page: the last that names it.
const playerStar* starInHole(const OtherInfoReply& profile, int equipType, int hole);
// The level from which a hole of a star page is open; absent for a hole that the page lacks.
std::optional<int> holeOpensAt(int page, int hole);
// A caption that a value follows on its line: "Damage: " with a colon, "Move speed " without. The texts differ in
// whether they hold the space themselves; the line holds exactly one.
std::string captionOf(std::string_view key, bool colon);

}  // namespace stockade
