// The particle files, which are written by hand in particles/, and the pictures of their particles.
#include "effects/fire.h"
#include "effects/reel.h"

namespace stockade::art::fx {
namespace {

const Recipe kParticles([](Catalog& catalog) {
  // White, so that a particle's colour tints them.
  Reel(catalog, "particles")
      .still("particle_puff.png", {32, 32},
             [](Canvas& canvas, double) {
               cloud(canvas, {{{-5, 3}, 9}, {{6, 4}, 8}, {{1, -5}, 9.5}}, kWhite);
             })
      .still("particle_glint.png", {32, 32}, [](Canvas& canvas, double) { twinkle(canvas, {}, 15, kWhite); });

  // The carrier of a trail that is all particles. Its descriptor loads no sheet, so it lies in one that is always
  // there.
  catalog.sheet("ui/tips/tips_num").untrimmed().draw("transparency.png", 2, 2, [](Canvas&) {});

  for (const std::string path :
       {"particle/fire", "particle/fire-m2", "particle/exp_ef01", "otherImage/bz", "particle/daily_shelling",
        "effects/collectEffect_particle", "effects/robEffect_particle"}) {
    const std::string text = catalog.read("art/effects/particles" + path.substr(path.find('/')) + ".json");
    catalog.file(path + ".json", [text] { return text; });
  }
});

}  // namespace
}  // namespace stockade::art::fx
