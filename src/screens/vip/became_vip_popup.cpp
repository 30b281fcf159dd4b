// Tells that a VIP level has been reached: its badge, its name and a line about it.
#include "config/pictures.h"
#include "session/player/player.h"
#include "session/vip/vip.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/vip_mark.h"

namespace stockade {
namespace {

constexpr Size kSize{366, 394};
constexpr Size kGlow{110, 110};

class ui_become_vip_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_become_vip_t> g_layer;

  // Shows the level that the player record holds now.
  ui_become_vip_t() {
    resmng::holdPlistRes(
        *this, {"ui/arena/arena_points_exchange.plist", "ui/settleCount/settleCount.plist", "ui/vip/vip.plist"});
    g_layer = this;
    const int level = global::g_mainPlayer.VipLevel;
    // Its one button closes it.
    Window& window = addWindow(kSize, text("vip_tittle"), {.closeButton = false});
    becomeSubScreen();
    const Rect body = window.body();
    const double middle = body.center().x;
    // The badge on its glow, with the words on its left and the level's name on its right.
    const Ref<Node> badge = make<Node>(kGlow);
    badge->add(fitted("vip/vip_light.png", kGlow), kGlow.center());
    badge->add(fitted(global::getVipIcon(level), {84, 74}), kGlow.center());
    const Ref<Row> line =
        row({inkLabel(text("ui_becomed_vip"), 22, theme::kInk, 110), badge, vipLevelMark(level, 22)}, 4);
    line->setMaxWidth(body.width - 24);
    window.add(line, {middle, body.top() - 80});
    const std::vector<std::string>& lines = textList("ui_become_vip");
    if (level >= 1 && level <= std::ssize(lines)) {
      window.add(paragraph(lines[level - 1], {body.width - 40, 56}, {.size = 19}), {middle, body.top() - 170});
    }
    window.add(button(text("ui_arena_point_sure"), [this] { close(); }, {.size = {150, 56}}), {middle, body.y + 42});
  }
};

const Route<to::BecameVip> kBecameVip([](const to::BecameVip&) { return make<ui_become_vip_t>(); });

}  // namespace
}  // namespace stockade
