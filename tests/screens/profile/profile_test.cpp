/*
 * Opens another player's profile and the short player card by feeding in made-up server answers,
 * then checks what is shown, what taps and drags do, and which picture sheets are held. A profile
 * appears at once as a bare frame, sends its request, and gains its pages when the answer arrives;
 * the card appears only with an answer. Pages are reached by dragging and can be dropped and
 * rebuilt on the way, so choices made on them do not last. The layers are reached through their
 * static g_layer, which is empty while none is open. The last suite walks through all pages and
 * the card once per edition and can save pictures.
 */
#include <cstdlib>

#include "config/pictures.h"
#include "config/tables/heroes.h"
#include "config/tables/stars.h"
#include "foundation/constants/stars.h"
#include "foundation/platform_facts.h"
#include "screens/profile/player_card.h"
#include "screens/profile/profile_screen.h"
#include "session/friends/other_players.h"
#include "session/net/resmng.h"
#include "tests/support/screens/test_home_scene.h"
#include "widgets/navigation/to_social.h"
#include "widgets/resources/sheets.h"
#include "widgets/rows/top_rows.h"
#include "widgets/stars/lucky_star.h"

namespace stockade {
namespace {

using ::testing::ElementsAre;

// Requests and profile answers must name the same player, so both use this id.
constexpr int kOther = 1'000'705;

// Takes the first row, in the table's order, whose type is the slot and whose level fits. A result
// of 0 means that there is none, so a test that relies on a blessing should rule 0 out first.
int firstWishOfSlot(int slot, int level) {
  for (const WishRow& row : config::wish_config()) {
    if (row.type == slot && row.lv == level) return row.id;
  }
  return 0;
}

// Rows with equip_group 0 are passed over, as such stars cannot sit in a hole. The result is 0 if
// no row is left.
int firstEquippableStar() {
  for (const StarRow& row : config::star_luck_config()) {
    if (row.equip_group != 0) return row.id;
  }
  return 0;
}

class Profile : public TestHomeScene {
 protected:
  Profile() { enterHome(); }

  // Plays the whole exchange: the screen's first frame sends exactly one request, and only then is
  // the answer delivered, with one more frame to build the pages. The reference points to the
  // layer behind g_layer, so it must not be used after close().
  ui_moreInfo_layer& open(OtherInfoReply reply) {
    showScreen(to::PlayerProfile{.playerId = kOther});
    frames(1);
    EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_OTHER_INFO));
    receive(reply);
    frames(1);
    return *ui_moreInfo_layer::g_layer;
  }
  // How many times each is held now, asked for and not yet given back.
  static std::vector<int> held(const std::vector<std::string>& sheets) {
    std::vector<int> counts;
    for (const std::string& sheet : sheets) {
      const std::string path = g_res_prefix + sheet;
      counts.push_back(resmng::plistCount(path) - resmng::plistReturns(path));
    }
    return counts;
  }
  // Counts pages forward from where the screen stands, and is no page number. From the first page,
  // page 0, the two are the same; from elsewhere pass the difference. Each drag moves one page and
  // needs its second to settle before the next. The screen's own currentPage() counts from 1,
  // hence the + 1 in the checks.
  void toPage(int page) {
    for (int at = 0; at < page; ++at) {
      drag({700, 400}, {300, 400});
      play(1);
    }
  }
};

TEST_F(Profile, ShowsItsFrameUntilTheAnswerAndDropsAnAnswerAfterClosing) {
  showScreen(to::PlayerProfile{.playerId = kOther});
  frames(1);
  ui_moreInfo_layer& screen = *ui_moreInfo_layer::g_layer;
  // Until the answer comes there are no pages, only the frame with its title.
  EXPECT_FALSE(screen.pages());
  EXPECT_TRUE(shows(text("ui_moreInfo_titleBaseStr")));
  input().tap({4, 4});
  frames(1);
  ASSERT_TRUE(ui_moreInfo_layer::g_layer);
  screen.close();
  frames(1);
  // The level is left out and so is 0; a screen that still took this answer would be titled "LV0
  // Late".
  receive(OtherInfoReply{.playerId = kOther, .name = "Late"});
  frames(1);
  EXPECT_FALSE(shows("LV0 Late"));
}

TEST_F(Profile, TheBasePageShowsOnlyWhatThePlayerHas) {
  OtherInfoReply reply{.playerId = kOther,
                       .level = 30,
                       .vip_level = 102,
                       .name = "Bo%s%d",
                       .clan_name = "Oaks",
                       .power = 777,
                       .rank = 0,
                       .clanId = 0,
                       .clanIcon = 4};
  reply.photo.photoName = "../../secret";
  ui_moreInfo_layer& screen = open(reply);
  EXPECT_TRUE(shows("LV30 Bo%s%d"));
  EXPECT_TRUE(shows("Oaks"));
  EXPECT_FALSE(shows("clanIcon/clanIcon4.png"));
  // A vip_level of 102 shows the icon of 2.
  EXPECT_TRUE(shows(std::string(global::getVipIcon(2))));
  EXPECT_EQ(screen.data()->photo.photoName, "");  // Only a plain file name may name a photo.
  tap("more_white.png");
  frames(2);
  EXPECT_TRUE(shows(text("ui_moreInfo_Unable")));
  // Long enough for the notice to fade. It has to be gone here, or its absence further down would
  // prove nothing.
  play(5);
  ASSERT_FALSE(shows(text("ui_moreInfo_Unable")));
  tap("more_moreInfo.png");
  play(1);
  // Rank 0 is written as the word for none, not as a number.
  EXPECT_TRUE(shows(text("ui_moreInfo_CombatRank") + text("ui_home_ccLabelShieldNone")));
  tap("more_moreInfo.png");  // The first touch only sends the panel away.
  play(0.2);
  tap("more_white.png");  // Touches while it slides away do nothing.
  frames(2);
  EXPECT_FALSE(shows(text("ui_moreInfo_Unable")));
  // Lets the slide end; only then does the button answer again and bring the panel back.
  play(1);
  EXPECT_FALSE(shows(text("ui_moreInfo_CombatRank") + text("ui_home_ccLabelShieldNone")));
  tap("more_moreInfo.png");
  play(1);
  EXPECT_TRUE(shows(text("ui_moreInfo_CombatRank") + text("ui_home_ccLabelShieldNone")));
}

// The pages are built afresh as the table needs them, and the details go with their page, and their touch with them:
// the next tap on the button opens fresh ones.
TEST_F(Profile, ATouchAfterTheDetailsWentWithTheirPageIsHarmless) {
  ui_moreInfo_layer& screen = open({.playerId = kOther, .level = 30, .name = "Late"});
  tap("more_moreInfo.png");
  play(1);
  ASSERT_TRUE(shows(text("ui_moreInfo_CombatRank") + text("ui_home_ccLabelShieldNone")));
  // Rebuilds the pages while the details are open, so the button tapped below is a new one that
  // knows nothing of the old panel.
  screen.pages()->reload();
  frames(2);
  EXPECT_FALSE(shows(text("ui_moreInfo_CombatRank") + text("ui_home_ccLabelShieldNone")));
  tap("more_moreInfo.png");
  play(1);
  EXPECT_TRUE(shows(text("ui_moreInfo_CombatRank") + text("ui_home_ccLabelShieldNone")));
}

// The two functions part only at round hundreds: the base page counts 200 with the hundred it
// begins (defense), the star pages with the hundred it ends (attack). In the same way 300 is
// assist for one and defense for the other. At 305 both say assist, and 0 is the normal hero for
// both.
TEST_F(Profile, HeroPicturesCountTheRoundHundredsEachTheirOwnWay) {
  const struct {
    int heroId;
    std::string_view base;
    std::string_view stars;
  } cases[] = {{0, "hero_normal_big.png", "hero_normal_big.png"},
               {200, "hero_defense_big.png", "hero_attack_big.png"},
               {300, "hero_assist_big.png", "hero_defense_big.png"},
               {305, "hero_assist_big.png", "hero_assist_big.png"}};
  for (const auto& [heroId, base, stars] : cases) {
    EXPECT_EQ(heroPictureOfBase(heroId), base) << heroId;
    EXPECT_EQ(heroPictureOfStars(heroId), stars) << heroId;
  }
}

TEST_F(Profile, ABlessingShowsInItsOwnSlotAndTheOthersShowNoughts) {
  const int wish = firstWishOfSlot(2, 3);
  ASSERT_NE(wish, 0);
  ui_moreInfo_layer& screen = open({.playerId = kOther, .level = 20, .wishes = {{.ObjId = 1, .WishId = wish}}});
  toPage(PAGE_BLESSING);
  EXPECT_EQ(screen.currentPage(), PAGE_BLESSING + 1);
  // The page opens on slot 1, which is empty because the only blessing sits in slot 2, so the
  // level reads 0.
  EXPECT_TRUE(shows(text("ui_moreInfo_HeroLV") + "0"));
  tap("blessing/blessing_icon_2.png");
  const WishRow& row = config::wish_config().at(wish);
  EXPECT_TRUE(shows(text("ui_moreInfo_HeroLV") + std::to_string(row.lv)));
  EXPECT_TRUE(shows("blessing_h/blessing_goddess_2.png"));
  tap("blessing/blessing_icon_3.png");
  EXPECT_TRUE(shows(text("ui_moreInfo_HeroLV") + "0"));
  // An empty slot still writes its captions, with noughts for the values.
  EXPECT_TRUE(shows("Move speed 0%"));
  EXPECT_EQ(screen.goddessSlot(), 3);
}

// The page is built afresh each time it comes back into sight, and a page built afresh opens on the first slot.
TEST_F(Profile, ABlessingPageBuiltAfreshOpensOnTheFirstSlot) {
  ui_moreInfo_layer& screen =
      open({.playerId = kOther, .level = 20, .wishes = {{.ObjId = 1, .WishId = firstWishOfSlot(2, 3)}}});
  toPage(PAGE_BLESSING);
  tap("blessing/blessing_icon_3.png");
  ASSERT_TRUE(shows("blessing_h/blessing_goddess_3.png"));
  // Moves on by the difference, from the blessings to the last page, far enough for the table to
  // let the blessing page go. The check on cellAt() makes sure of that; otherwise the return would
  // show the old page and not a fresh one.
  toPage(PAGE_BUILDING_STARS - PAGE_BLESSING);
  ASSERT_EQ(screen.pages()->cellAt(PAGE_BLESSING), nullptr);
  // Drags the other way, one page at a time, until the blessings are in sight again.
  for (int page = PAGE_BUILDING_STARS; page > PAGE_BLESSING; --page) {
    drag({300, 400}, {700, 400});
    play(1);
  }
  ASSERT_EQ(screen.currentPage(), PAGE_BLESSING + 1);
  // The first slot's picture carries no number, unlike those of slots 2 and 3. Slot 1 opens
  // although the player's blessing is in slot 2.
  EXPECT_TRUE(shows("blessing_h/blessing_goddess.png"));
  EXPECT_FALSE(shows("blessing_h/blessing_goddess_3.png"));
  EXPECT_EQ(screen.goddessSlot(), 1);
}

// The captions end in a colon or not, and their texts hold a space or not; a value always stands one space apart.
TEST_F(Profile, ABlessingsValuesStandApartFromTheirCaptions) {
  open({.playerId = kOther,
        .level = 20,
        .wishes = {{.ObjId = 1, .WishId = firstWishOfSlot(3, 14)}, {.ObjId = 2, .WishId = firstWishOfSlot(1, 1)}}});
  toPage(PAGE_BLESSING);
  // Slot 1 needs no tap, as the page opens on it. Its blessing of level 1 gives 0.5%, so halves
  // must not be rounded away.
  EXPECT_TRUE(shows("Damage: 1%") && shows("Attack speed: 0.5%"));
  tap("blessing/blessing_icon_3.png");
  // The blessing of level 14 in slot 3 gives 14% and -7%; a negative value keeps its sign and the
  // same single space.
  EXPECT_TRUE(shows("Move speed 14%") && shows("Enemy speed -7%"));
}

TEST_F(Profile, StarHolesOpenByLevelAndAStarShowsEvenInALockedOne) {
  const struct {
    int page, hole;
    // The level at which the hole opens; nullopt stands for a hole that no level opens.
    std::optional<int> opensAt;
  } holes[] = {{PAGE_HERO_STARS, 1, 15},
               {PAGE_HERO_STARS, 4, 45},
               {PAGE_TROOP_STARS, 4, 50},
               {PAGE_BUILDING_STARS, 3, 45},
               {PAGE_BUILDING_STARS, 4, std::nullopt}};
  for (const auto& [page, hole, opensAt] : holes) EXPECT_EQ(holeOpensAt(page, hole), opensAt) << page << hole;

  const int starId = firstEquippableStar();
  const StarRow& row = config::star_luck_config().at(starId);
  ui_moreInfo_layer& screen = open(
      {.playerId = kOther,
       .level = 20,
       .equip_star = {
           {.Id = 1, .StarLuckId = starId, .Exp = 5, .AccExp = 9, .EquipType = EQUIP_STAR_TYPE_HERO, .HopePos = 2}}});
  toPage(PAGE_HERO_STARS);
  EXPECT_EQ(screen.currentPage(), PAGE_HERO_STARS + 1);
  EXPECT_TRUE(shows("star_equipment_lock.png"));  // Holes 3 and 4; hole 2, locked too, holds its star.
  const Node* caption = find(row.name + "\n" + text("ui_moreInfo_lv", row.lv));
  ASSERT_TRUE(caption);
  // The caption only serves to find the star, which is drawn 70 points from the caption's middle.
  input().tap(caption->worldBounds().center() + Point{0, 70});
  frames(1);
  ASSERT_TRUE(screen.starBox());
  EXPECT_TRUE(shows(text("ui_moreInfo_Exp") + "5/9"));
  input().tap({512, 200});  // Elsewhere on the page.
  frames(1);
  EXPECT_FALSE(screen.starBox());
  // The lookup goes by the kind of star and its hole, the same pair that the answer gave as
  // EquipType and HopePos.
  const playerStar* star = starInHole(*screen.data(), EQUIP_STAR_TYPE_HERO, 2);
  ASSERT_TRUE(star);
  EXPECT_EQ(star->Exp, 5);
}

// Every hole is a button, yet a tap on one that holds no star, open or locked, is a tap elsewhere on the page and
// closes the box; a tap on a star opens its box anew and keeps it.
TEST_F(Profile, ATapOnAnEmptyOrALockedHoleClosesTheStarsBox) {
  const int starId = firstEquippableStar();
  const StarRow& row = config::star_luck_config().at(starId);
  ui_moreInfo_layer& screen =
      open({.playerId = kOther,
            .level = 30,
            .equip_star = {{.Id = 1, .StarLuckId = starId, .EquipType = EQUIP_STAR_TYPE_HERO, .HopePos = 2}}});
  toPage(PAGE_HERO_STARS);
  const Node* caption = find(row.name + "\n" + text("ui_moreInfo_lv", row.lv));
  ASSERT_TRUE(caption);
  const Point withStar = caption->worldBounds().center() + Point{0, 70};
  // Holes 1 and 2 mirror each other about the middle of the page, so x becomes twice the middle
  // less the star's x. With the middle at 512 and the star at 700, the tap would land at 324.
  const Point empty{2 * screen.pages()->worldBounds().center().x - withStar.x, withStar.y};  // Hole 1, across.
  const Node* lock = find("star_equipment_lock.png");  // Holes 3 and 4 open at 35 and 45.
  ASSERT_TRUE(lock);
  const Point locked = lock->worldBounds().center();
  const auto tapAt = [this](Point at) {
    input().tap(at);
    frames(1);
  };

  for (const auto& [elsewhere, what] : {std::pair{empty, "an empty hole"}, std::pair{locked, "a locked hole"}}) {
    // Each round opens the box first, since the round before has closed it.
    tapAt(withStar);
    ASSERT_TRUE(screen.starBox());
    tapAt(withStar);
    EXPECT_TRUE(screen.starBox()) << "a second tap on the star opens its box again";
    tapAt(elsewhere);
    EXPECT_FALSE(screen.starBox()) << what;
  }
}

// Unlike the star's own labels, its box in a profile writes the raise in whole percent; a real's noise is still no
// digit.
TEST_F(Profile, AStarsBoxWritesItsRaiseInWholePercent) {
  // Collects the texts of all labels in the box, however deep they lie, without showing it on a
  // screen. The inner function calls itself, so it needs a std::function, captured by reference,
  // rather than auto.
  const auto linesOf = [](const Node& box) {
    std::vector<std::string> lines;
    const std::function<void(const Node&)> read = [&](const Node& node) {
      if (const auto* line = dynamic_cast<const Label*>(&node)) lines.push_back(line->text());
      for (const Ref<Node>& child : node.children()) read(*child);
    };
    read(box);
    return lines;
  };
  // The ratio times 100 is rounded to the nearest whole and loses its sign: 0.015 is 1.5 and
  // becomes 2, and -0.15 becomes +15. The two values around 0.07 land a hair above and below 7:
  // always rounding up would make the first 8, and cutting off would make the second 6. 0.123
  // stays at 12.
  const struct {
    double ratio;
    std::string_view shown;
  } cases[] = {{0.015, "+2%"}, {-0.15, "+15%"}, {0.07, "+7%"}, {0.06999999999999999, "+7%"}, {0.123, "+12%"}};
  for (const auto& [ratio, shown] : cases) {
    // Made by hand, so the expected text does not depend on the star table.
    const StarRow row{.name = "Vega", .lv = 3, .effect = {STAR_EFFECT_DAMAGE_VALUE, ratio}};
    const std::string line = tEffectType(STAR_EFFECT_DAMAGE_VALUE) + ": " + std::string(shown);
    // The box lives only until this statement ends, which is enough because linesOf() returns
    // copies of the texts.
    EXPECT_THAT(linesOf(*starInfoBox(row, playerStar{.Exp = 1, .AccExp = 2})), testing::Contains(line)) << ratio;
  }
}

// The short card that only the server's answer opens: a refusal opens none, a new answer replaces the card, and a
// touch outside leaves it.
TEST_F(Profile, TheScreenAndTheCardHoldTheirSheetsWhileTheyShow) {
  const std::vector<std::string> screenSheets{"ui/non_compressed/non_compressed.plist",
                                              "ui/astrology/star_equipment1.plist",
                                              "ui/astrology/star_equipment2.plist",
                                              "ui/moreInfo/moreinfo.plist",
                                              "ui/backpack/backpack.plist",
                                              "ui/clanIcon/clanIcon.plist",
                                              "ui/blessing/blessing.plist",
                                              "ui/blessing_h/blessing_h.plist",
                                              "ui/vip/vip.plist",
                                              "ui/astrology/astrology.plist",
                                              "ui/page_dot/page_dot.plist",
                                              "ui/arena/arena_points_exchange.plist"};
  const std::vector<std::string> cardSheets{"ui/homeLayer/popup_menu.plist", "ui/settleCount/settleCount.plist",
                                            "ui/clanIcon/clanIcon.plist"};
  // Taken before the screen opens, because the home around it may hold some of these sheets
  // already. Only the difference belongs to the screen.
  const std::vector<int> before = held(screenSheets);
  ui_moreInfo_layer& screen = open({.playerId = kOther, .level = 20});
  std::vector<int> open = held(screenSheets);
  for (std::size_t sheet = 0; sheet < screenSheets.size(); ++sheet) {
    EXPECT_EQ(open[sheet], before[sheet] + 1) << screenSheets[sheet];
  }
  screen.close();
  frames(1);
  // Every sheet must be back at its earlier count; one that was asked for and not returned would
  // show here.
  EXPECT_EQ(held(screenSheets), before);

  // Not named again, but it has to be alive while the answers come in, since the cards are opened
  // under it.
  PlayerCards cards;
  // Counted only after the profile has closed: both lists contain the clan icons, and an open
  // profile would blur the sum.
  const std::vector<int> withoutCard = held(cardSheets);
  // Two answers in a row must leave one card. If the first stayed on underneath, each count would
  // have risen by 2.
  for (int card = 0; card < 2; ++card) {
    receive(PlayerCardReply{.found = true, .playerName = "Ann"});
    frames(1);
  }
  open = held(cardSheets);
  for (std::size_t sheet = 0; sheet < cardSheets.size(); ++sheet) {
    EXPECT_EQ(open[sheet], withoutCard[sheet] + 1) << cardSheets[sheet] << ": the second card took the first's place";
  }
  tap("home_icon_2/close.png");
  frames(1);
  EXPECT_EQ(held(cardSheets), withoutCard);
}

TEST_F(Profile, ThePlayerCardShowsWhatTheAnswerHoldsAndOnlyItsCloseButtonClosesIt) {
  PlayerCards cards;
  // An answer left at its defaults has found nobody and opens no card.
  receive(PlayerCardReply{});
  EXPECT_FALSE(ui_check_t::g_layer);

  // The sexes 0 and 1 both read as man and 2 as woman. Hero type 0 falls back to the name of type
  // 1. The badge check looks for the frame of icon 3 alone, so the rows with 0 and 11 expect it to
  // be missing.
  const struct {
    int sex;
    int heroType;
    int clanIcon;
    std::string_view sexWord;
    bool badge;
  } cases[] = {
      {1, 0, 0, "ui_givename_man", false}, {0, 2, 11, "ui_givename_man", false}, {2, 1, 3, "ui_givename_woman", true}};
  for (const auto& [sex, heroType, clanIcon, sexWord, badge] : cases) {
    // The answer below carries no clan icon. The card takes it from the request, so the request
    // has to go out first, and with this row's icon.
    resmng::sendGsData(gamesvr::packFriendId(kOther, clanIcon, ""));
    receive(PlayerCardReply{.found = true,
                            .playerName = "100% Ann",
                            .playerSex = sex,
                            .playerLv = 31,
                            .CupNum = 1200,
                            .ClanName = "Oaks",
                            .HeroType = heroType,
                            .PveStarNum = 45,
                            .PlayerRank = 7});
    frames(1);
    ASSERT_TRUE(ui_check_t::g_layer);
    EXPECT_TRUE(shows("100% Ann"));
    EXPECT_TRUE(shows(text("ui_check_sex", text(sexWord)))) << sex;
    EXPECT_TRUE(shows(text("ui_check_job", textAt("ui_check_job_name", heroType > 0 ? heroType : 1)))) << heroType;
    EXPECT_EQ(shows(clanIconFrame(3)), badge) << clanIcon;
    EXPECT_TRUE(shows(text("ui_check_cup", 1200)) && shows("home_icon_2/cup.png"));
  }
  // The portrait's face is the large default one, inside the card's frame rather than in a viewer over the screen.
  const Node* face = find("cow_2.png");
  ASSERT_TRUE(face);
  EXPECT_FALSE(shows("cow.png"));
  // With two opposite corners of the face inside the card, the whole face is inside.
  const Rect card = ui_check_t::g_layer->worldBounds();
  EXPECT_TRUE(card.contains(face->worldBounds().origin()) &&
              card.contains({face->worldBounds().right(), face->worldBounds().top()}));
  EXPECT_LE(face->worldBounds().width, 144);
  // A tap outside the card must leave it open, unlike the close button below.
  engine().input().tap({20, 20});
  frames(1);
  EXPECT_TRUE(ui_check_t::g_layer);
  tap("home_icon_2/close.png");
  EXPECT_FALSE(ui_check_t::g_layer);
}

// The pages and the card in both editions. With STOCKADE_SHOTS naming a folder, it leaves pictures there.
class ProfileGallery : public Profile, public ::testing::WithParamInterface<int> {
 protected:
  // Draws one frame so that the latest change is in the picture. Without the variable nothing is
  // written and the test still checks its pages. The channel ends the file's name, as in
  // profile_base_1.png and profile_base_7.png, so the editions do not overwrite each other.
  void look(const std::string& name) {
    frames(1);
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) shot(fmt::format("{}/{}_{}.png", folder, name, GetParam()));
  }

  ScopedPlatformFacts edition{{.channel = GetParam()}};
};

TEST_P(ProfileGallery, ShowsEveryPageAndTheCard) {
  const int starId = firstEquippableStar();
  ui_moreInfo_layer& screen = open(
      {.playerId = kOther,
       .level = 40,
       .vip_level = 3,
       .name = "Greymara",
       .clan_name = "Oaks",
       .power = 12'345,
       .wishes = {{.ObjId = 1, .WishId = firstWishOfSlot(1, 3)}},
       .equip_star =
           {{.Id = 1, .StarLuckId = starId, .Exp = 5, .AccExp = 9, .EquipType = EQUIP_STAR_TYPE_HERO, .HopePos = 1}},
       .clanId = 9,
       .clanIcon = 4});
  look("profile_base");
  // One step per name, starting from the base page, so the names must stand in the order of the
  // pages. The check after the loop makes sure that the last step reached the building stars.
  for (const char* page : {"profile_blessing", "profile_hero_stars", "profile_troop_stars", "profile_building_stars"}) {
    toPage(1);
    look(page);
  }
  ASSERT_EQ(screen.currentPage(), PAGE_BUILDING_STARS + 1);
  // Closed first, so that the card is pictured without the profile behind it.
  screen.close();
  frames(1);

  PlayerCards cards;
  resmng::sendGsData(gamesvr::packFriendId(kOther, 4, ""));
  receive(PlayerCardReply{.found = true,
                          .playerName = "Greymara",
                          .playerSex = 2,
                          .playerLv = 40,
                          .CupNum = 2'100,
                          .ClanName = "Oaks",
                          .HeroType = 2,
                          .PveStarNum = 45,
                          .PlayerRank = 7});
  look("player_card");
  EXPECT_TRUE(ui_check_t::g_layer);
}

INSTANTIATE_TEST_SUITE_P(Editions, ProfileGallery, ::testing::Values(1, 7));

}  // namespace
}  // namespace stockade
