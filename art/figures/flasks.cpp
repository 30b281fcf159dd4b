// The spells, each in a flask of its own shape.
#include <fmt/core.h>

#include "buildings/grade.h"
#include "figures/gear.h"
#include "figures/portrait.h"
#include "figures/wardrobe.h"

namespace stockade::art {
namespace {

// Glass around a glowing draught. The profile ends at the neck; this gives the handle of the mouth.
Model flask(const Model& m, const std::vector<Vec2>& profile, float fill, Rgba draught, int sides = 0) {
  std::vector<Vec2> inside;
  for (const Vec2 p : profile) {
    // The draught ends at the highest profile point not above fill, not at fill itself: for
    // skyfire, 0.76 gives a surface at about 0.75. It is a tenth narrower than the glass and
    // starts at 0.05, so it stays inside. At least one point must lie at or below fill, since the
    // bubbles are placed from the last one.
    if (p.y <= fill) inside.emplace_back(p.x * 0.9f, std::max(p.y, 0.05f));
  }
  m.lathe({}, inside, glowing(draught, 0.45f), sides);
  m.lathe({}, profile, glass(draught.lighter(0.45f), 0.16f), sides);
  m.cone({0, 0, -0.05}, profile.front().x + 0.1f, profile.front().x + 0.04f, 0.11, kGold, sides);
  for (int i = 0; i < 3; ++i)
    m.ball({0.1 * (i % 2) - 0.05, 0, inside.back().y + 0.07 + 0.09 * i}, 0.05f - 0.01f * i,
           glowing(draught.lighter(0.3f)));
  const Model mouth = m.up(profile.back().y);
  mouth.ring({}, profile.back().x, 0.05, kGold);
  mouth.ring({0, 0, -0.14}, profile.back().x, 0.028, kGold);
  mouth.cone({0, 0, -0.08}, profile.back().x * 0.8f, profile.back().x * 0.95f, 0.22, speckled(0xc8925a, 0.06f));
  // The cork starts at -0.08 and is 0.22 high, so its top is at 0.14, and what callers put on this
  // handle stands on the cork.
  return mouth.up(0.14f);
}

std::vector<Vec2> bulb(float radius, float height, float neck) {
  std::vector<Vec2> profile;
  for (int angle = -60; angle <= 70; angle += 10) {
    // Adding sinDeg(60) puts the first point, at -60 degrees, at height 0, with half the radius as
    // a flat foot. At 70 degrees the bulb has reached about 0.9 of height, below the neck that
    // starts at 0.96.
    profile.emplace_back(radius * cosDeg(angle), height / 2 * (sinDeg(angle) + sinDeg(60)));
  }
  profile.emplace_back(0.15, height * 0.96f);
  profile.emplace_back(0.15, height + neck);
  return profile;
}

// A gold-rimmed disc on the flask's front; this gives the handle of its face.
Model medallion(const Model& m, float forward, float height, Rgba color) {
  // The turn comes before the shift, so the disc moves round the flask instead of spinning in
  // place. Wings and horns elsewhere use the same -16 to line up with it.
  const Model disc = m.turn(-16).at({0, forward, height});
  disc.pitch(-90).cylinder({}, 0.25, 0.04, color);
  disc.pitch(-90).ring({0, 0, 0.03}, 0.25, 0.035, kGold);
  // This handle is not pitched as the disc is, so emblems are laid out upright; 0.05 forward
  // brings them clear of the disc, which is 0.04 thick.
  return disc.at({0, 0.05, 0});
}

void skyfire(const Model& m) {
  gear::flame(flask(m, bulb(0.56, 1.1, 0.18), 0.76, 0xff6a14).up(0.1f), 0.13, 0xff8a1c);
  medallion(m, 0.55, 0.48, 0x8a1e14).slab({}, starOutline(8, 0.2, 0.1), 0.05, glowing(0xffd23c));
}

void mendingLight(const Model& m) {
  const Model cork = flask(m, bulb(0.42, 1.2, 0.2), 0.9, 0x3ce07a);
  gear::light(cork.up(0.09f), 0.11, 0xb8ffc8);
  for (const Model& side : m.turn(-16).bothSides())
    wear::wing(side.at({0.33, -0.05, 0.75}).scaled(0.5f), soft(0xffffff));
  const Model face = medallion(m, 0.41, 0.5, 0x14784a);
  // The same bar at 0 and at 90 degrees makes a cross.
  for (const float angle : {0, 90}) face.roll(angle).block({}, {0.32, 0.05, 0.11}, soft(0xffffff), 0.015f);
}

void warCry(const Model& m) {
  const Model cork =
      flask(m, {{0.34, 0}, {0.6, 0.62}, {0.55, 0.76}, {0.42, 0.95}, {0.17, 1.08}, {0.17, 1.3}}, 0.8, 0xe8244a, 6);
  cork.lathe({}, {{0.08, 0}, {0.14, 0.1}, {0, 0.3}}, glowing(0xff4a6a), 5);
  wear::horns(m.turn(-16).up(0.55f).scaled(0.5f), soft(kCanvas));
  const Model face = medallion(m, 0.52, 0.48, 0x5a1030);
  // Opposite rolls cross the swords. The shift of -0.24 follows the scaling and so measures only
  // about 0.13 on the disc.
  for (const float angle : {-40, 40})
    gear::sword(face.roll(angle).turn(65).scaled(0.55f).up(-0.24f), 0.55, kSteel, kGold);
}

void updraught(const Model& m) {
  const Model cork =
      flask(m, {{0.5, 0}, {0.56, 0.08}, {0.54, 0.2}, {0.3, 0.75}, {0.15, 1.08}, {0.15, 1.35}}, 0.8, 0x2ab8ff);
  wear::wing(cork.roll(40).scaled(0.35f), soft(0xffffff));
  std::vector<Vec3> gust;
  // 18 steps of 45 degrees make two and a quarter turns, while the radius narrows from 0.66 to
  // about 0.43 and the height climbs from 0.45 to 1.17.
  for (int i = 0; i <= 18; ++i) {
    const float radius = 0.66f - 0.013f * i;
    gust.emplace_back(radius * sinDeg(45 * i + 100), radius * cosDeg(45 * i + 100), 0.45f + 0.04f * i);
  }
  m.tube(gust, 0.012, 0.05, soft(0xf0fcff));
  medallion(m, 0.54, 0.32, 0x14549a)
      .slab({}, {{-0.06, -0.16}, {0.06, -0.16}, {0.06, 0}, {0.15, 0}, {0, 0.18}, {-0.15, 0}, {-0.06, 0}}, 0.05,
            soft(0xffffff));
}

// The name goes into sheet and picture names, so it need not match the function that builds the
// flask.
struct Spell {
  void (*build)(const Model&);
  const char* name;
  Rgba card;
};

constexpr Spell kSpells[] = {{skyfire, "skyfire", 0x6858b8},
                             {mendingLight, "treatment", 0xf0c858},
                             {warCry, "madness", 0xf89858},
                             {updraught, "jumper", 0x58c8a0}};

Bitmap pictureOf(const Spell& spell, Vec2 size) {
  const Model model;
  spell.build(model);
  return fullLength(model, size);
}

const Recipe kFlasks([](Catalog& catalog) {
  const SheetRecipe sheet = catalog.sheet("ui/spell/spell");
  int number = 0;
  for (const Spell& spell : kSpells) {
    sheet.apart(spell.name).add(fmt::format("spell/{}_big.png", spell.name), [spell] {
      return pictureOf(spell, {200, 220});
    });
    // The number follows the order of kSpells, so moving or inserting a spell renumbers the icons
    // after it. It is read while the name is made, not when the icon is painted.
    sheet.add(fmt::format("unit_icon/spell_{}.png", ++number), [spell] {
      return onCard(pictureOf(spell, {96, 96}), spell.card);
    });
  }
});

}  // namespace
}  // namespace stockade::art
