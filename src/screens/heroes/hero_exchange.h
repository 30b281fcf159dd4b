// The heroes that clan mates lend, as cards in columns of two, and the calling of one into the village: the gold
// check, the question whether to replace the hero called before, and the placing of its station on the map.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/controls/table_view.h"
#include "protocol/village/hero_packets.h"
#include "village/presentation/hero/clan_hero_list.h"
#include "widgets/bases/layer_base.h"
#include "widgets/controls/tabs.h"

namespace stockade {

// One entry of the list, shared by its card, the panel and a dialog that outlives both. The rest is counted against
// the moment it ends, fixed when the list arrived, so that a card made later shows the time that is really left.
struct ClanHeroOffer {
  clanHeroData data;
  double restEnds = 0;  // Steady seconds.

  int restLeft() const;
  void endRest();
};
using OfferRef = std::shared_ptr<ClanHeroOffer>;

struct HeroExchangeLook {
  Size window;
  Size card{170, 230};
  Size gap{10, 10};
};

// A panel of its owner screen, which `closeWindow` closes once a station is to be placed.
class CUIHeroExchange final : public layer_base_t, private ClanHeroListListener {
 public:
  static inline Weak<CUIHeroExchange> g_layer;
  static constexpr int kCardsInColumn = 2;
  static constexpr int kColumnsInPage = 4;

  CUIHeroExchange(const HeroExchangeLook& look, std::function<void()> closeWindow);

  // For the cards.
  void showHeroInfo(const clanHeroData& entry);
  void shouldCallHero(const clanHeroData& entry);

  int columnCount() const;
  int pageCount() const { return pageCount_; }
  const std::vector<OfferRef>& offers() const { return offers_; }

 private:
  void getClanHeroListFinished(const std::map<int, clanHeroData>& heroes) override;
  void callHeroResult(bool, int, const std::string&) override {}
  void onCleanup() override;

  void buildList();
  void fillColumn(Node& cell, int column);
  void updateSliderPos(int column);
  void CallHero(const clanHeroData& entry);

  HeroExchangeLook look_;
  Size windowSize_;
  Size cellSize_;
  std::function<void()> closeWindow_;
  std::vector<OfferRef> offers_;  // Highest level first.
  int horTableLen_ = 0;
  int pageCount_ = 0;
  std::map<int, int> pageMapIdx_;  // Column to page.
  int preIdx_ = -1;
  int filled_ = 0;
  TableView* m_tbvHerosList = nullptr;
  CUIPageControl* pageControl_ = nullptr;
  Weak<Node> m_oHeroInfoWindow;
  bool m_bShowChoose = false;
  Lifetime lifetime_;
};

}  // namespace stockade
