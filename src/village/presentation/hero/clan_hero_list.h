// The heroes that clan mates offer, and calling one into the village.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "foundation/geometry.h"
#include "foundation/listener.h"
#include "session/village/heroes.h"

namespace stockade {

// The exchange screen, which listens for as long as it is open.
class ClanHeroListListener {
 public:
  virtual ~ClanHeroListListener() = default;
  // By player id.
  virtual void getClanHeroListFinished(const std::map<int, clanHeroData>& heroes) = 0;
  // `result` is a CallHeroResult; `tip` is empty on success.
  virtual void callHeroResult(bool succeeded, int result, const std::string& tip) = 0;
};

// Each village has one.
class CGameClanHeroListMgr final : public ClanHeroListener {
 public:
  // Asks the server, every time.
  void GetClanHeroList();
  // The hero must be on the list. Its station waits on `tile`, not yet settled, for the reply.
  void CallHero(int playerId, Point tile);
  // Takes the called hero and its station off the map.
  void OnReleaseClanHero();
  void OnExltClan() { OnReleaseClanHero(); }

  void OnClanHeroListRet(const std::map<int, clanHeroData>& heroes) override;
  void OnCallHeroRet(const CallHeroReply& reply, const std::string& tip) override;

 private:
  bool isShown() const;
  const clanHeroData& entryOf(int playerId) const;

  std::map<int, clanHeroData> m_tClanHeroList;
  std::optional<Point> placePos_;  // While a call waits for its reply.
  Subscription listening_ = Listeners<ClanHeroListener>::add(*this);
};

}  // namespace stockade
