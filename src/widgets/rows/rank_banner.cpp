/*
 * Composes a ranking's banner from back to front: the cloth, the emblems, the countdown, the own
 * place and the chest. An empty or absent field of the look leaves its part out, and the texts
 * move to suit. Everything is fixed when the banner is built: the countdown does not run on, and
 * whether the chest wobbles is asked once.
 */
#include "widgets/rows/rank_banner.h"

#include <string>

#include "widgets/animation/animations.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rankings.h"

namespace stockade {
namespace {

constexpr double kWordSize = 24;
constexpr double kNumberSize = 34;
constexpr double kOwnPlaceSize = 22;
constexpr double kChestSide = 96;
constexpr double kEmblemInset = 76;  // From the banner's edge to an emblem's centre, past the cloth's stitching.

// Words are never drawn into the banner's picture, so they stand as text around the two bare numbers.
Ref<Node> countDown(WeekLeft left) {
  const std::vector<std::string>& words = textList("rank_ends_words");
  // A list that is too short gives an empty label instead of a read past its end.
  auto word = [&](std::size_t at) { return label(at < words.size() ? words[at] : "", kWordSize); };
  // The list holds the words for many first, then those for one.
  constexpr std::size_t kForOne = 2;
  // With 1 day and 5 hours left, the day's word is taken from 1 + 2 = 3 and the hours' word from
  // 2. A count of 0 takes the form for many.
  const auto unit = [&](std::size_t at, int count) { return word(count == 1 ? at + kForOne : at); };
  return row({word(0), createIBMLable(left.days, kNumberSize, theme::kGreen), unit(1, left.days),
              createIBMLable(left.hours, kNumberSize, theme::kGreen), unit(2, left.hours)},
             8);
}

std::string ownPlace(int rank) {
  return text("ui_notice_my_rank") + ":" + (rank > 0 ? std::to_string(rank) : text("ui_notice_no_rank"));
}

// The chest that opens the weekly rewards, on a framed square.
Ref<Button> createGiftItem(RewardedRanking ranking) {
  const Ref<Node> face = make<Node>(Size{kChestSide, kChestSide}, anchor::kCenter);
  face->add(nineSlice("boundary.png", {kChestSide, kChestSide}), Point{kChestSide / 2, kChestSide / 2});
  // About 69 a side around a height of 56, so the chest reaches from 21 to 90. The caption's strip
  // covers 2 to 30 and is added later, so it lies over the chest's foot.
  Sprite& chest =
      face->add(icon("vip/vip_extreme_box.png", kChestSide * 0.72), Point{kChestSide / 2, kChestSide * 0.58});
  face->add(captioned(stretched("home_icon_2/arena_reward_word_2.png", {kChestSide, 28}),
                      label(text("rank_reward_word"), 18)),
            Point{kChestSide / 2, 16});
  if (isDoGiftAction(ranking)) chest.run(ani_factory_t::createGiftBoxAni());
  return makeScaleBtn(
      face, [ranking] { showScreen(to::RankRewards{.rankType = ranking}); }, {}, 0.92);
}

}  // namespace

bool isDoGiftAction(RewardedRanking ranking) {
  using namespace rank_rewards;
  // Both rankings need a place above 0, but the state is read the opposite way: 1 makes the sword
  // ranking's chest wobble and keeps the other's still.
  if (ranking == RANK_TYPE_SWORD) return g_swordRewardRank > 0 && g_swordRewardState == 1;
  return g_robRewardRank > 0 && g_robRewardState != 1;
}

Ref<Node> rankBanner(Size size, const RankBannerLook& look) {
  const Ref<Node> banner = make<Node>(size, anchor::kCenter);
  banner->add(nineSlice(look.frame, size), size.center());
  if (!look.emblem.empty()) banner->add(sprite(look.emblem), Point{kEmblemInset, size.height / 2});
  if (!look.rightEmblem.empty()) {
    banner->add(sprite(look.rightEmblem), Point{size.width - kEmblemInset, size.height / 2});
  }
  // The chest takes the right end, so the texts shift left to keep clear of it: in a banner 800
  // wide, from 400 to 360.
  const double middle = size.width * (look.rewards ? 0.45 : 0.5);
  // Raised only when the line of the own place needs the room below. A rank of 0 still counts as
  // present and brings that line.
  banner->add(countDown(look.left), Point{middle, size.height * (look.ownRank ? 0.64 : 0.5)});
  if (look.ownRank) {
    banner->add(label(ownPlace(*look.ownRank), kOwnPlaceSize, theme::kGold, size.width * 0.5),
                Point{middle, size.height * 0.3});
  }
  // The chest's centre is 72 from the edge and half its side is 48, which leaves 24 free at the
  // right.
  if (look.rewards) banner->add(createGiftItem(*look.rewards), Point{size.width - kChestSide * 0.75, size.height / 2});
  return banner;
}

}  // namespace stockade
