// The two screens that lead into the clans: the join screen of a player without a clan (joinable clans, founding,
// search) and the clan screen (the own clan with its heroes, or another clan).
#pragma once

#include <optional>
#include <vector>

#include "screens/clan/clan_form.h"
#include "session/clan/clan.h"
#include "widgets/bases/modal.h"

namespace stockade {

class Label;
class TabBar;
class ui_search_base_t;
class ui_search_clans_t;

enum JoinTab : int { JOIN_TAB_LIST = 1, JOIN_TAB_CREATE = 2, JOIN_TAB_SEARCH = 3 };

class ui_join_clan_t final : public ui_layer_base_t, private ClanListener {
 public:
  static inline Weak<ui_join_clan_t> g_layer;

  ui_join_clan_t();

  // The joinable clans, as the cache of global holds them.
  void setJoinClan() override;
  // A tag without a tab, or that of the current tab, does nothing.
  void onButtons(int tag);
  int nowButton() const { return nowButton_; }

  ui_new_clan_t* createForm() const { return createForm_.get(); }
  ui_search_clans_t* searchPanel() const { return searchPanel_.get(); }
  ui_search_base_t* listPanel() const { return listPanel_.get(); }

  static constexpr Size kSize{992, 755};

 private:
  bool closeClanScreen(ClanScreen screen) override;
  void closeForNextSubScreen() override;
  void onCleanup() override;
  void showJoinList();
  void removeListPanel();

  int nowButton_ = JOIN_TAB_LIST;
  std::vector<ClanSummary> list_;
  Window* window_;
  Rect body_;
  TabBar* tabs_;
  Weak<ui_search_base_t> listPanel_;
  Weak<ui_new_clan_t> createForm_;
  Weak<ui_search_clans_t> searchPanel_;
  Weak<Label> noClans_;
};

enum ClanTab : int { CLAN_TAB_CLAN = 1, CLAN_TAB_HEROES = 2 };

struct KickOutMember;

class ui_my_clan_t final : public ui_layer_base_t, private ClanListener {
 public:
  static inline Weak<ui_my_clan_t> g_layer;

  // Without an id, or with the own clan's, it shows the own clan on the tab `defaultShow`.
  ui_my_clan_t(std::optional<int> clanId, bool setObjAttr, int defaultShow);

  // The header's edit button: the form takes the member list's place.
  void onClanEdit(const ClanFormData& data);
  void onBack();
  void closeWindow() { close(); }
  void showTab(int tab);

  bool showsOwnClan() const { return !clanId_; }
  bool editing() const;
  ui_new_clan_t* editForm() const { return editForm_.get(); }

  // The kick-out and leave dialogs are centred on it.
  static constexpr Size kSize{983, 737};
  // The question goes inside the open clan screen, and ends with it; without one, over the scene.
  static void addKickOut(const KickOutMember& member);

 private:
  bool closeClanScreen(ClanScreen screen) override;
  void onCleanup() override;
  void showClanView();

  std::optional<int> clanId_;
  Window* window_;
  Rect body_;
  TabBar* tabs_ = nullptr;
  Node* back_;
  Label* editTitle_;
  Weak<Node> clanView_;
  Weak<Node> heroes_;
  Weak<ui_new_clan_t> editForm_;
};

}  // namespace stockade
