// The war god of the practice screen: a statue of gilt bronze, with spear and shield, on a marble plinth.
#include "baker/catalog.h"
#include "buildings/grade.h"
#include "figures/gear.h"
#include "figures/portrait.h"
#include "figures/wardrobe.h"

namespace stockade::art {
namespace {

constexpr Rgba kBronze = 0xc0843e;
// Made from the same colour that dress and humanHead get as skin, so flesh and clothes look cast
// in one piece.
constexpr Material kCast = metal(kBronze);
constexpr Material kGilt = metal(0xf6c94e);
constexpr Material kMarble = speckled(0xefece4, 0.12f);
constexpr float kStature = 1.35f;
// The top of the plinth: the slabs in statue() are 0.1, 0.3 and 0.06 high, together 0.46. If one
// changes this must follow, or the feet sink in or float.
constexpr float kPlinth = 0.46f;

// Takes the same arguments as a troop's sculptor but leaves the rank unnamed, so it has no effect.
// The head is returned as a handle, which statue() ignores.
Model warGod(const Model& m, int, const Cue& cue) {
  Moves moves = thrusting(5);
  moves.ready.off = {{0.4, 0.3, -0.3}};
  const Skeleton body = skeletonOf(m.scaled(kStature),
                                   {.legs = 0.3f,
                                    .torso = 0.42f,
                                    .girth = 0.2f,
                                    .shoulders = 0.25f,
                                    .arm = 0.31f,
                                    .thickness = 0.07f,
                                    .head = 0.25f},
                                   poseFor(cue, moves));
  dress(body, {.skin = kBronze,
               .shirt = kCast,
               .gloves = kGilt,
               .trousers = kCast,
               .boots = kGilt,
               .belt = kGilt,
               .hem = kGilt,
               .skirt = 0.5f});
  humanHead(body, {.skin = kBronze, .brows = 0x8a5a24, .iris = 0x4a2e12, .frown = 14});
  wear::beard(body.head, 0x9a6428, 0.35f);
  // helmet runs first, as the argument, and hands plume the top of its shell to stand on.
  wear::plume(wear::helmet(body.head, kGilt, kCast), 0xd8a038, body.pose, 1.2f);
  wear::breastplate(body, kGilt, kCast);
  wear::pauldrons(body, kGilt, kCast, 1.15f);
  wear::cape(body, kCast);
  gear::staff(body.main, 0.95f, kCast).lathe({}, {{0.02, 0}, {0.09, 0.08}, {0, 0.3}}, kGilt, 4);
  gear::roundShield(body.off, 0.3f, kCast, kGilt);
  return body.head;
}

Model statue() {
  const Model m;
  m.box({0, 0, 0}, {1.1, 0.9, 0.1}, kMarble);
  m.box({0, 0, 0.1}, {0.9, 0.72, 0.3}, kMarble);
  m.box({0, 0, 0.4}, {1.0, 0.82, 0.06}, kGilt);
  // Parts added through the raised handle belong to m too, so returning m returns plinth and god
  // together. kStature is applied after the rise and leaves the height of the plinth alone.
  warGod(m.up(kPlinth), 0, {});
  return m;
}

const Recipe kStatue([](Catalog& catalog) {
  catalog.sheet("ui/vip_understand/vip_understand").add("vip_understand/vip_hero_statue.png", [] {
    return fullLength(statue(), {200, 280});
  });
});

}  // namespace
}  // namespace stockade::art
