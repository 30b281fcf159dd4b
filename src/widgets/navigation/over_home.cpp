/*
 * Both openers settle on a category and a sub type, then share one path: clear the open shop, ask
 * the HUD, open the new shop over the bar.
 */
#include "widgets/navigation/over_home.h"

#include <algorithm>

#include "config/tables/buildings.h"
#include "config/tables/shop.h"
#include "foundation/diagnostics/script_error.h"
#include "widgets/navigation/to_shop.h"

namespace stockade {
namespace {

void openShopAt(ShopCategory category, int subType, std::function<bool(int)> filter) {
  Listeners<OpenShop>::notify(&OpenShop::makeWay);
  if (!homeHud() || !homeHud()->canOpenShop()) return;
  openOverBar(
      to::Shop{.category = category, .subType = subType, .filter = std::move(filter), .onClose = onCloseWindow});
}

}  // namespace

void openShopByType(ShopCategory category, std::function<bool(int)> filter) {
  openShopAt(category, category == GOODS_TYPE_RESOURCE ? int{HUTOFBUILDER_TYPE} : 0, std::move(filter));
}

void openShopBySubType(int subType) {
  const auto offer = std::ranges::find_if(config::shop(), [subType](const ShopRow& row) {
    const BuildingRow* building = config::buildings().find(row.building_id);
    // Rows of the zero category or without a known building are passed over; the first match
    // decides the page.
    return row.type != ShopCategory{} && building && building->sub_type == subType;
  });
  // Checked before openShopAt, so an unsold sub type throws while an open shop still stands.
  require(offer != config::shop().end(), "the shop sells no building of sub type {}", subType);
  openShopAt(offer->type, subType, {});
}

}  // namespace stockade
