/*
 * Derives the resource folder and the font paths from one set of facts, with Android's font chosen
 * ahead of the regional one.
 */
#include "foundation/platform_facts.h"

namespace stockade::detail {

FactsInForce::FactsInForce(const PlatformFacts& facts)
    : given(facts),
      regional(isRegionalChannel(facts.channel)),
      resourceRoot(regional ? "res_vietnam/" : "res/"),
      numberFont(resourceRoot + "font/FZDaHei-B02S-30.fnt") {
  if (facts.android) {
    mainFont = resourceRoot + "font/hanyicuyuanjian.ttf";
  } else if (regional) {
    mainFont = resourceRoot + "font/TimesNewRoman.ttf";
  }
}

}  // namespace stockade::detail
