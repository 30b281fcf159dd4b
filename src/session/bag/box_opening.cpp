#include "session/bag/box_opening.h"

#include "config/text.h"
#include "session/listeners/hud.h"
#include "session/listeners/tips.h"
#include "session/player/player.h"
#include "session/state.h"

namespace stockade::boxes {
namespace {

using global::g_mainPlayer;
using Screen = Listeners<BagScreenListener>;

constexpr int kCrateGoodsId = 110;
constexpr int kStockingGoodsId = 113;

int& useGoodsId = perAccount(0);
int& useBoxCnt = perAccount(0);

}  // namespace

bool isBox(int goodsId) { return goodsId == kCrateGoodsId || goodsId == kStockingGoodsId; }

bool isOpening() { return useBoxCnt > 0; }

void open(int goodsId, int count) {
  useGoodsId = goodsId;
  useBoxCnt = count;
  useBox();
}

// A full bag is told of at every call, whether or not boxes are being opened: after the bag's arrival, a use or a
// sale too.
void useBox() {
  if (std::ssize(g_mainPlayer.bag_) >= g_mainPlayer.bag_max_) {
    showColorTips(text("ui_use_no_room"));
    return stopOpening();
  }
  if (!isOpening()) return stopOpening();
  Screen::notify(&BagScreenListener::RefreshWaiting, true);
  --useBoxCnt;
  g_mainPlayer.useBagItem(useGoodsId, 1);
}

void forgetOpening() {
  useGoodsId = 0;
  useBoxCnt = 0;
}

void stopOpening() {
  useBoxCnt = 0;
  Screen::notify(&BagScreenListener::RefreshWaiting, false);
  Screen::notify(&BagScreenListener::resetData);
  Listeners<GainListener>::notify(&GainListener::playGiftIcons);
}

}  // namespace stockade::boxes
