// How table files are read: curves, editions, overrides, errors and the text forms of fields.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <tuple>

#include "config/prepare.h"
#include "config/reading/curves.h"
#include "config/reading/fields.h"
#include "config/reading/json.h"
#include "config/reading/list_text.h"
#include "config/tables/achievements.h"
#include "config/tables/activities.h"
#include "config/tables/army.h"
#include "config/tables/battle.h"
#include "config/tables/buildings.h"
#include "config/tables/chatter.h"
#include "config/tables/goods.h"
#include "config/tables/heroes.h"
#include "config/tables/shop.h"
#include "config/tables/stars.h"
#include "config/tables/target_guides.h"
#include "config/tables/tutorial_steps.h"
#include "foundation/platform_facts.h"
#include "foundation/time/clock.h"
#include "tests/support/config/scoped_data.h"

namespace stockade::config {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;

// One written entry stands for several rows here. Each field that holds a curve is worked out anew
// for every copy, and a field that a row leaves out comes from the defaults.
TEST(TableFile, ExpandsCurvesAndDefaults) {
  const ScopedData data("tables/halo_config.json", R"({"defaults": {"type": 2, "upgrade_time": 7}, "rows": [
    {"id": 9, "type": 1, "lv": 1, "description": "# stays", "upgrade_cost": {}, "effect": "[]"},
    {"$repeat": 3, "id": {"$from": 1, "$plus": 2}, "lv": {"$from": 1}, "description": {"$text": "halo #"},
     "upgrade_cost": {"gold": {"$from": 100, "$times": 1.5, "$round": 10}}, "upgrade_time": {"$each": [5, 6]},
     "effect": {"$text": "[{#,1,#}]", "$with": [4, {"$from": 0.1, "$plus": 0.1}]}}]})");

  ASSERT_EQ(halo_config().size(), 4);
  // The ids run 1, 3, 5, so the third copy is row 5. A curve without $plus goes up by 1, which
  // gives lv 3.
  const HaloRow& third = halo_config().at(5);
  EXPECT_EQ(third.lv, 3);
  EXPECT_EQ(third.type, 2);
  EXPECT_EQ(third.description, "halo 3");
  // 100 x 1.5 x 1.5 is 225, which $round takes to the nearest ten, upwards at the half.
  EXPECT_EQ(third.upgrade_cost.gold, 230);
  // The list has two values for three copies, so the last value is kept for the copies beyond it.
  EXPECT_EQ(third.upgrade_time, 6);
  // The marks in the text take the $with values in order: the constant 4, then 0.1 + 2 x 0.1.
  EXPECT_THAT(third.effect, ElementsAre(SideEffect{4, 1, 0.3}));
  // Row 9 is written first but comes last, as the rows are ordered by id. Its description is a
  // plain string and not a $text, so the mark in it is left alone.
  EXPECT_EQ(halo_config().back().description, "# stays");
  EXPECT_EQ(halo_config().back().upgrade_time, 7);
  // The two lookups differ on a missing id: find gives null, at throws and names the table.
  EXPECT_EQ(halo_config().find(2), nullptr);
  EXPECT_THAT([] { halo_config().at(2); }, ThrowsMessage<ScriptError>("halo_config has no row 2"));
}

// An amount that a player reads has its thousands grouped as the edition writes them; a number in data never does.
TEST(TableFile, GroupsTheThousandsOfAnAmountInATextAsTheEditionWritesThem) {
  // A mark followed by an apostrophe asks for grouping and a bare mark does not, so 20000 stays as
  // it is beside 1,234,567. Both editions share one $with list.
  const Json entry = Json::parse(
      R"({"$text": {"en": "Loot #' gold, #, #'", "vi": "Cướp #' vàng, #, #'"}, "$with": [1234567, 20000, 999]})");
  EXPECT_EQ(expand(entry, Edition::Standard).text, "Loot 1,234,567 gold, 20000, 999");
  EXPECT_EQ(expand(entry, Edition::Regional).text, "Cướp 1.234.567 vàng, 20000, 999");
  // A fraction cannot be grouped as an amount, so it is an error in the data and is not rounded.
  EXPECT_THROW(expand(Json::parse(R"({"$text": "#'", "$with": [0.5]})"), Edition::Standard), DataError);
}

TEST(TableFile, BadDataStopsStartUpAndSaysWhere) {
  const std::string army = "tables/army_config/extra.json";
  // The row is left open after lv, so each case adds its own fields. With none added the required
  // hp is missing, which is the first case.
  const auto unit = [](std::string fields) { return R"({"rows": [{"id": 7, "type_id": 90, "lv": 1)" + fields + "}]}"; };
  // Some cases need a second look. An entry without $repeat makes one copy, so $each may hold one
  // value only. Repeating a fixed id defines it twice. Type 1 at level 1 clashes with a row of the
  // real army table, beside which the extra file is read. The hundred thousand brackets must end
  // in an error before they use up the stack.
  const struct {
    std::string file, content, message;
  } cases[] = {
      {army, unit(""), army + ": row 7: hp: missing"},
      {army, unit(R"(, "hp": 1.5)"), army + ": row 7: hp: expected a whole number, found 1.5"},
      {army, unit(R"(, "hp": 1e30)"), "row 7: hp: expected a whole number"},
      {army, unit(R"(, "hp": 1, "hitpoints": 2)"), "row 7: hitpoints: unknown field"},
      {army, unit(R"(, "hp": 1, "hp": 2)"), army + ": hp: written twice"},
      {army, unit(R"(, "hp": 1, "is_flying": 2)"), "row 7: is_flying: expected a flag"},
      {army, unit(R"(, "hp": 1, "damage_range": 3)"), "row 7: damage_range: expected a record, found 3"},
      {army, unit(R"(, "hp": 1, "prefered_targets": "[{4,2}]")"), "row 7: prefered_targets: expected three numbers"},
      {army, unit(R"(, "hp": 1, "training_cost": {"wood": 1})"), "row 7: training_cost: wood: unknown field"},
      {army, unit(R"(, "hp": {"$each": [1, 2]})"), army + ": entry 1: hp: $each: expected 1 to 1 values"},
      {army, unit(R"(, "hp": 1, "$repeat": 2)"), "id: row 7 is defined twice"},
      {army, unit(R"(, "hp": 1, "attack_effect": "no_such_effect")"), "no_such_effect"},
      {army, unit(R"(, "hp": 1, "housing_space": 1, "res": "no_such_model")"), "no_such_model"},
      {army, R"({"rows": [{"id": 7, "type_id": 1, "lv": 1, "hp": 1}]})", "type and level occur twice"},
      {army, "{\"rows\": [\n{]}", army + ": parse error at line 2"},
      {army, std::string(100000, '['), "nested too deeply"},
      {"tables/worker_reward.json", R"({"rows": [{"id": 2}]})", "worker_reward.json: row 2: gift: missing"},
      {"tables/tips_config.json", R"({"rows": [{"id": 2, "tip": ""}]})", "row 2: id: expected 1"},
      {"tables/tips_config.json", R"({"rows": []})", "tips_config.json: rows: missing"},
  };
  for (const auto& bad : cases) {
    const ScopedData data(bad.file, bad.content);
    // No table is asked for by name, so start-up itself must read them and find the fault. The
    // messages are matched in part, since some cases give only the end of the text.
    EXPECT_THAT(prepareForGame, ThrowsMessage<ScriptError>(HasSubstr(bad.message)));
  }
}

TEST(Editions, FollowTheChannelAndKeepEarlierRowsAlive) {
  // This and the shop row below are kept as references on purpose: they are read while another
  // edition is in force, so switching must not free or overwrite the standard rows. The names are
  // copied.
  const RewardPackRow& standard = reward_config().at(1);
  const std::string fireworks = reward_config().at(2).name;
  const std::string firstLine = repair_talk().front().str;
  const ShopRow& rations = shop().at(604);
  // The tables that both editions name twice keep the regional wording in the regional edition.
  const auto twiceNamed = [] {
    // The tuple holds copies, so the standard wording can be compared after the edition has
    // changed.
    return std::tuple(active_value_config().front().taskContent, limited_box().front().name, name_config().lastname,
                      single_battle_config().front().name, talk().army_home);
  };
  const auto standardTwiceNamed = twiceNamed();
  // Both channels select the regional edition and must agree on every check below.
  for (const int channel : {7, 8}) {
    const ScopedPlatformFacts facts({.channel = channel});
    const auto regionalTwiceNamed = twiceNamed();
    EXPECT_NE(std::get<0>(regionalTwiceNamed), std::get<0>(standardTwiceNamed));
    EXPECT_NE(std::get<1>(regionalTwiceNamed), std::get<1>(standardTwiceNamed));
    EXPECT_NE(std::get<2>(regionalTwiceNamed), std::get<2>(standardTwiceNamed));
    EXPECT_NE(std::get<3>(regionalTwiceNamed), std::get<3>(standardTwiceNamed));
    EXPECT_NE(std::get<4>(regionalTwiceNamed), std::get<4>(standardTwiceNamed));
    EXPECT_NE(reward_config().at(1).name, standard.name);
    // Only the wording of the pack differs; what it hands out is the same. Pack 2 has one name for
    // both editions.
    EXPECT_EQ(reward_config().at(1).goods_list, standard.goods_list);
    EXPECT_EQ(reward_config().at(2).name, fireworks);
    EXPECT_EQ(param_config().at(2).params.at("f"), 1000);
    EXPECT_EQ(repair_talk().size(), 16);
    EXPECT_NE(repair_talk().front().str, firstLine);
    EXPECT_EQ(shop().at(604).cost, rations.cost);
  }
  {
    // Channel 10 differs from the standard in other ways than 7 and 8: a parameter is 0 and the
    // price of the rations changes, while their name stays. The block ends before the last check,
    // so that the standard facts are back by then.
    const ScopedPlatformFacts facts({.channel = 10});
    EXPECT_EQ(param_config().at(2).params.at("f"), 0);
    EXPECT_NE(shop().at(604).cost, rations.cost);
    EXPECT_EQ(shop().at(604).name, rations.name);
  }
  // The same address shows that the standard table was kept through the switches and not loaded
  // again.
  EXPECT_EQ(&reward_config().at(1), &standard);
}

TEST(Tables, AreLoadedOnceWhenThreadsAskTogether) {
  // The tables must not be loaded yet, or the two threads would merely read a finished table and
  // the test would prove nothing.
  const ScopedData fresh({});
  const ShopRow* seenByServer = nullptr;
  std::thread server([&] { seenByServer = &shop().front(); });
  const ShopRow* seenByClient = &shop().front();
  // The join must come before the pointer is read: it ends the other thread's write to the local
  // variable and makes it visible here.
  server.join();
  EXPECT_EQ(seenByClient, seenByServer);
}

TEST(ListText, ReadsGoods) {
  // Inside an item blanks are allowed, but a blank between items is not: "[{22,5}, {20,1}]" comes
  // out as the single item {22, 0}. A part that is missing or no number counts as 0, so "[x]"
  // yields one empty item and not an empty list.
  const std::pair<std::string, GoodsList> cases[] = {
      {"", {}},
      {"[]", {}},
      {"[x]", {{0, 0}}},
      {"[{22,5},{20,1}]", {{22, 5}, {20, 1}}},
      {"[{ 22, 5}]", {{22, 5}}},
      {"[{22,5}, {20,1}]", {{22, 0}}},
      {"[{22}]", {{22, 0}}},
  };
  for (const auto& [written, goods] : cases) EXPECT_EQ(parseGoodsList(written), goods) << written;
}

TEST(ListText, ReadsGoodsEffects) {
  const ScopedData data("tables/goods_config.json", R"({
    "defaults": {"name": "", "description": "", "icon_id": "", "overlay_num": 1}, "rows": [
    {"id": 1, "type": 1, "effect": "[{building, 10201,1},{gold, 1000, 2000, 0.3},{wish}]"},
    {"id": 2, "type": 2, "effect": "[{gold,1,2,0.25},{goods,19,3,8,0.75}]"}]})");

  // A named currency has no id, so its first number, 1000, is the count, and the numbers after it
  // are dropped. An effect with a name alone leaves both id and count absent.
  EXPECT_THAT(goods_config().at(1).effect, ElementsAre(GoodsEffect{"building", 10201, 1}, GoodsEffect{"gold", {}, 1000},
                                                       GoodsEffect{"wish", {}, {}}));
  // Goods of type 2 are drawn at random. Their effects stay as blank entries, one for each item
  // written, and the real contents are kept in draws.
  const GoodsRow& random = goods_config().at(2);
  EXPECT_THAT(random.effect, ElementsAre(GoodsEffect{}, GoodsEffect{}));
  // The first three parts make up the effect; the draw keeps the remaining two, 8 and 0.75, beside
  // it.
  EXPECT_THAT(random.draws.at(1), testing::FieldsAre(GoodsEffect{"goods", 19, 3}, 8, 0.75));
}

TEST(ListText, ReadsOffersTimesAndBonuses) {
  const OfferContent shield = parseOfferContent("[{d,1},{h,2},{m,3},{s,0}]");
  // One day, two hours and three minutes are 86400 + 7200 + 180 seconds.
  EXPECT_EQ(shield.seconds(), 93780);
  EXPECT_EQ(shield.s, 0);
  EXPECT_FALSE(shield.GoodsId);
  // A written 0 is kept as a value, so an offer of 0 gold differs from one that does not mention
  // gold.
  EXPECT_EQ(parseOfferContent("[{gold,0}]"), (OfferContent{.gold = 0}));
  // There is room for one kind of goods, and a later item replaces an earlier one.
  EXPECT_EQ(parseOfferContent("[{7,2},{18,1}]"), (OfferContent{.GoodsId = 18, .GoodsNum = 1}));

  // Text outside the brackets is ignored. Below, a single item that is no number empties the whole
  // list, unlike the other texts here that keep what they can read.
  EXPECT_THAT(readNumberList("x[2, 0.3,-5]y"), ElementsAre(2, 0.3, -5));
  for (const char* none : {"", "1,2", "[]", "[1,a]", "]["}) EXPECT_THAT(readNumberList(none), IsEmpty()) << none;
}

// A star's effect and an activity's time keep what they can read; an item that is no number is absent, not 0.
TEST(ListText, ItemsThatAreNoNumberLeaveTheirFieldsAbsent) {
  // Only the first item of a text is read, as the last case shows with two of them.
  const struct {
    std::string_view text;
    StarLuckEffect effect;
  } stars[] = {{"[{3,0.36}]", {3, 0.36}},
               {"[{3,x}]", {3, std::nullopt}},
               {"[{x,0.2}]", {std::nullopt, 0.2}},
               {"[{4}]", {4, std::nullopt}},
               {"[]", {}},
               {"[{1,0.1},{2,0.5}]", {1, 0.1}}};
  for (const auto& [text, effect] : stars) EXPECT_EQ(parseStarBonus(text), effect) << text;
  // The bonus needs its first part: without it there is none at all, while a missing second part
  // counts as 0.
  EXPECT_EQ(StarLuckEffect({3, std::nullopt}).bonus(), (StarBonus{3, 0}));
  EXPECT_FALSE(StarLuckEffect({std::nullopt, 0.2}).bonus());

  const std::optional<int> none;
  // The first group is the date and the second the time; further groups are collected as extra
  // times of day, in order. Parts keep their places, so in "{23,,0}" the minute is absent and the
  // second is still 0. A short group leaves its tail absent.
  const struct {
    std::string_view text;
    ActivityTime time;
  } times[] = {
      {"{{2013,6,26},{23,59,0}}", {2013, 6, 26, 23, 59, 0}},
      {"{{2013,x,26},{23,,0}}", {2013, none, 26, 23, none, 0}},
      {"{{2013,6}}", {2013, 6, none, none, none, none}},
      {"", {}},
      {"{{2013,6,26},{23,59,0},{8,30,x},{9}}", {2013, 6, 26, 23, 59, 0, {{8, 30, none}, {9, none, none}}}},
  };
  for (const auto& [text, time] : times) EXPECT_EQ(parseTimeText(text), time) << text;

  // A part that is absent counts 0 in the moment, as the server's begin or end of 0 is filled in.
  const VirtualClock clock;
  EXPECT_EQ(epochSecondsOf(parseTimeText("{{2026,6,1},{x,0,0}}")), epochSecondsOf({2026, 6, 1, 0, 0, 0}));
}

// Client and server both read an activity's dates this way, so that both open and close it at one moment.
TEST(ListText, AnActivitysDateIsAMomentInTheClocksZone) {
  struct Case {
    ActivityTime local;
    int utcOffset;
    std::int64_t moment;
  };
  // The moment is the local time less the offset: 19:00 at seven hours ahead and 7:00 at five
  // hours behind are both noon in UTC, the clock's default start. The last two cases take the
  // final second of a year and a leap day.
  for (const Case& c :
       {Case{{2026, 6, 1, 12, 0, 0}, 0, VirtualClock::kDefaultStart},
        Case{{2026, 6, 1, 19, 0, 0}, 7 * 3600, VirtualClock::kDefaultStart},
        Case{{2026, 6, 1, 7, 0, 0}, -5 * 3600, VirtualClock::kDefaultStart},
        Case{{2026, 12, 31, 23, 59, 59}, 0, 1'798'761'599}, Case{{2028, 2, 29, 0, 0, 0}, 0, 1'835'395'200}}) {
    // The clock is not passed on, yet it must exist here: epochSecondsOf takes the zone from the
    // clock in force.
    const VirtualClock clock(VirtualClock::kDefaultStart, c.utcOffset);
    EXPECT_EQ(epochSecondsOf(c.local), c.moment)
        << *c.local.y << "-" << *c.local.m << "-" << *c.local.d << " " << *c.local.h;
  }
}

// A window of our own runs through the month of the clock, as the local calendar has it; a row's own window holds.
TEST(ActivityRows, AWindowOfNoDatesIsTheMonthOfTheClock) {
  struct Case {
    std::int64_t now;
    int utcOffset;
    ActivityTime first;
    ActivityTime last;
  };
  constexpr std::int64_t kMay31Late = 1'780'257'600;  // Sunday 31 May 2026, 20:00 UTC.
  // The second and third cases share one moment. At 20:00 UTC on 31 May it is still May in UTC,
  // but seven hours ahead it is already 03:00 on 1 June, so the window is June. The last case
  // needs a February of 29 days. A window ends at 23:59:00, as the absent second counts 0.
  for (const Case& c : {Case{VirtualClock::kDefaultStart, 0, {2026, 6, 1}, {2026, 6, 30, 23, 59}},
                        Case{kMay31Late, 0, {2026, 5, 1}, {2026, 5, 31, 23, 59}},
                        Case{kMay31Late, 7 * 3600, {2026, 6, 1}, {2026, 6, 30, 23, 59}},
                        Case{1'798'761'599, 0, {2026, 12, 1}, {2026, 12, 31, 23, 59}},
                        Case{1'833'000'000, 0, {2028, 2, 1}, {2028, 2, 29, 23, 59}}}) {
    const VirtualClock clock(c.now, c.utcOffset);
    EXPECT_EQ(activitySpan(ActivityRow{}, c.now), (ActivitySpan{epochSecondsOf(c.first), epochSecondsOf(c.last)}))
        << c.now << " at " << c.utcOffset;
  }
  const VirtualClock clock;
  // This window is long over by the clock's time and is still returned as written; being past does
  // not make it give way to the month.
  const ActivityRow own{.begin_time = {2013, 1, 23}, .end_time = {2013, 6, 26, 23, 59}};
  EXPECT_EQ(activitySpan(own, clock.now()),
            (ActivitySpan{epochSecondsOf(own.begin_time), epochSecondsOf(own.end_time)}));
  // The sign-in row of the real table leaves its begin empty.
  EXPECT_EQ(config::activities_config().at(ACTIVITY_SIGN_IN).begin_time, ActivityTime{});
}

// An arrow's tag names a part of a screen, or numbers a button of a menu.
TEST(GuideRows, AnArrowsTagIsANameOrAButtonsNumber) {
  // The tag goes into the text as it is given, so a caller can pass a bare number or a string with
  // its own quotes. The doubled braces are how fmt writes a single one.
  const auto arrow = [](const char* tag) {
    return Json::parse(fmt::format(R"({{"parent": "obj_attr", "tag": {}, "pos_begin": {{"x": 0, "y": 0}},
                                       "pos_end": {{"x": 0, "y": 9}}}})",
                                   tag));
  };
  // A whole number is turned into its digits as text, in both kinds of arrow, so code that reads
  // the tag deals with one type. A fraction is refused.
  EXPECT_EQ(decoded<GuideArrow>(arrow("110")).tag, "110");
  EXPECT_EQ(decoded<TargetGuideArrow>(arrow("110")).tag, "110");
  EXPECT_EQ(decoded<GuideArrow>(arrow(R"("scrollView_")")).tag, "scrollView_");
  EXPECT_THAT([&] { decoded<TargetGuideArrow>(arrow("1.5")); }, ThrowsMessage<DataError>(testing::HasSubstr("tag")));
}

TEST(ListText, SideEffectsMustBeThreeNumbers) {
  // Items need no comma between them. A dash in the second place means that the part is absent.
  EXPECT_THAT(parseSideEffects("[{1,1,0.05} {4,-,-0.02}]"),
              ElementsAre(SideEffect{1, 1, 0.05}, SideEffect{4, {}, -0.02}));
  // This text is stricter than a goods list: a blank inside an item is an error, and so is a dash
  // in the first place or an empty part.
  for (const char* bad : {"{1,2}", "{1,2,3,4}", "{1, 2,3}", "{-,2,3}", "{1,,3}", "{a,2,3}"}) {
    EXPECT_THROW(parseSideEffects(bad), DataError) << bad;
  }
}

TEST(ArmyRows, PreferedTargetsAreFavoursByUnitType) {
  // No favours are written as "[]"; an empty text is an error, as the list of bad ones shows.
  EXPECT_THAT(parsePreferedTargets("[]"), IsEmpty());
  EXPECT_EQ(parsePreferedTargets("[{4,2,3}]"), (Favours{{4, {2, 3}}}));
  // The written order does not matter, since the favours are keyed by unit type. That is also why
  // a type given twice is refused below: one of the two would be lost.
  EXPECT_EQ(parsePreferedTargets("[{204, 1, 2.5},{1,0.5,1}]"), (Favours{{1, {0.5, 1}}, {204, {1, 2.5}}}));
  for (const char* bad : {"", "{4,2,3}", "[{4,2,3}", "[{4,2}]", "[{4,2,3,1}]", "[{4.5,2,3}]", "[{a,2,3}]", "[{4,,3}]",
                          "[{4,2,3}, {5,1,1}]", "[{4,2,3},{4,1,1}]", "[{}]"}) {
    EXPECT_THROW(parsePreferedTargets(bad), DataError) << bad;
  }
}

TEST(ArmyRows, AreBroughtIntoTheSimulationsUnits) {
  // Row 1 writes nearly every field that is converted; row 2 leaves most of them out, to show what
  // absence turns into.
  const ScopedData data("tables/army_config/extra.json", R"({"defaults": {"type_id": 90}, "rows": [
    {"id": 1, "lv": 1, "hp": 5, "speed": 1.5, "min_attack_range": 350, "attack_range": 3, "trigger_radius": 50,
     "attack_speed": 1500, "attack_out_ratio": 35, "attack_effect": "bomb", "hurt_effect": "effect_hurt",
     "damage_range": {"range": 2, "max_space": 0, "tick": 6, "inteval": 400, "damage_mod": 0.5}},
    {"id": 2, "lv": 2, "hp": 0, "attack_speed": 800, "damage_range": {}}]})");

  const ArmyRow& row = army_config().at(1);
  // Speed is doubled. The least range and the trigger radius are written in hundredths, 350 for
  // 3.5, but attack_range is in whole units, so 3 is squared to 9 without being divided.
  EXPECT_EQ(row.speed, 3);
  EXPECT_EQ(row.min_attack_range_square, 3.5 * 3.5);
  EXPECT_EQ(row.attack_range_square, 9);
  EXPECT_EQ(row.trigger_radius, 0.5);
  // The wind-up is 35 percent of 1500, or 525, rounded to 500. The rest of the attack is taken
  // from the unrounded figure, 1500 - 525 = 975, so the two do not add up to 1500.
  EXPECT_EQ(row.sing_speed, 500);
  EXPECT_EQ(row.attack_speed, 975);
  EXPECT_EQ(row.attack_effect, "bomb");
  // An effect's bare name is given its folder here, while "bomb" above stays as written.
  EXPECT_EQ(row.hurt_effect, "ReriDer/Game/Graphic/effects/effect_hurt");
  EXPECT_EQ(row.spell_effect, "");
  // The parts of the damage_range record are spread over fields of the row itself.
  EXPECT_EQ(std::tie(row.damage_range, row.max_space, row.spell_tick, row.spell_inteval), std::tuple(2, 0, 6, 400));
  EXPECT_FALSE(row.spell_speed_mod || row.is_trap);

  const ArmyRow& trap = army_config().at(2);
  // Row 2 has no hit points and reads as a trap. Without an attack_out_ratio there is no wind-up,
  // and the full 800 is kept.
  EXPECT_TRUE(trap.is_trap);
  EXPECT_EQ(std::tie(trap.sing_speed, trap.attack_speed), std::tuple(0, 800));
  EXPECT_FALSE(trap.damage_range || trap.max_space);
}

// The part of a footprint that blocks the way counts each corner or length that it leaves out as 0.
TEST(BuildingRows, ABlockReadsWhatItLeavesOutAsNothing) {
  const ScopedData data("tables/building_config/extra.json", R"({"defaults": {"type": 7, "sub_type": 90,
    "max_level": 3, "name": "post", "description": "post", "build_cost": {"gold": 1}, "width": 3, "height": 3,
    "res": "army_camp_1", "res_path": "camp_a"}, "rows": [
    {"id": 1, "level": 1, "place": {"w": 2, "h": 1}},
    {"id": 2, "level": 2, "place": {"x": 0.5, "y": 1}},
    {"id": 3, "level": 3, "place": {}}]})");

  // The call to value throws when there is no place at all, so the third case also shows that an
  // empty record still counts as a place, of size 0.
  const auto block = [](int id) {
    const BuildingPlace& place = buildings().at(id).place.value();
    return std::tuple(place.x, place.y, place.w, place.h);
  };
  EXPECT_EQ(block(1), std::tuple(0, 0, 2, 1));
  EXPECT_EQ(block(2), std::tuple(0.5, 1, 0, 0));
  EXPECT_EQ(block(3), std::tuple(0, 0, 0, 0));
}

// A shadow's record without its x casts none; with it, the record is read whole.
TEST(BuildingRows, AShadowWithoutItsXIsNoShadowAndOneWithItIsReadWhole) {
  // Each call supplies its own rows in one format, so the cases differ in nothing but the shadow.
  const auto table = [](std::string_view shadows) {
    return fmt::format(R"({{"defaults": {{"type": 7, "sub_type": 90, "max_level": 2, "name": "post",
      "description": "post", "build_cost": {{"gold": 1}}, "width": 3, "height": 3, "res": "army_camp_1",
      "res_path": "camp_a"}}, "rows": [{}]}})",
                       shadows);
  };
  {
    // The block ends this data before the broken version of the same file is put in its place.
    const ScopedData data("tables/building_config/extra.json",
                          table(R"({"id": 1, "level": 1, "shadow_offset": {"y": -0.2, "size_x": 4, "size_y": 4}},
                                   {"id": 2, "level": 2, "shadow_offset": {"x": 0, "y": -0.2, "size_x": 4,
                                    "size_y": 3}})"));
    // The other parts are written, but without x the whole record is dropped and no error is
    // raised. In row 2 an x of 0 counts as written.
    EXPECT_FALSE(buildings().at(1).shadow_offset);
    const BuildingShadow& cast = buildings().at(2).shadow_offset.value();
    EXPECT_EQ(std::tie(cast.x, cast.y, cast.size_x, cast.size_y), std::tuple(0, -0.2, 4, 3));
  }
  // Once x is there, every other part is required, so a missing size_y stops start-up instead of
  // passing as 0.
  const ScopedData torn("tables/building_config/extra.json",
                        table(R"({"id": 1, "level": 1, "shadow_offset": {"x": 0, "y": -0.2, "size_x": 4}})"));
  EXPECT_THAT(prepareForGame, ThrowsMessage<ScriptError>(HasSubstr("row 1: shadow_offset: size_y: missing")));
}

TEST(ArmyRows, WindUpRoundingKeepsTheRemainderWhenItRoundsUp) {
  // Zero or less gives 0, and a positive time under 100 gives 100. Above that, a remainder below
  // 50 is dropped, so 149 gives 100. From 50 on a hundred is added and the remainder stays, so 150
  // gives 250 and 550 gives 650.
  const std::pair<double, double> cases[] = {{-5, 0},    {0, 0},     {1, 100},   {99.9, 100},  {100, 100},
                                             {149, 100}, {150, 250}, {200, 200}, {349.5, 300}, {550, 650}};
  for (const auto& [time, rounded] : cases) EXPECT_EQ(GetSingTimeRounding(time), rounded) << time;
}

// Start-up marks the archers, and a mark reaches every level of its unit type and no other.
TEST(ArmyRows, StartUpMarksTheTroopsThatShootFromAfar) {
  // Marks are written into the loaded rows, and other tests run start-up too. The tables must
  // therefore be read anew, or the count of 0 below could fail depending on the order of the
  // tests.
  const ScopedData fresh("tables/fresh.json", "{}");
  const auto marked = [](int unitType) {
    return std::ranges::count_if(
        army_config(), [&](const ArmyRow& row) { return row.type_id == unitType && row.projectile_res == "1"; });
  };
  const auto levels = [](int unitType) { return std::ranges::count(army_config(), unitType, &ArmyRow::type_id); };
  EXPECT_EQ(marked(ARMY_ARCHER), 0) << "the rows as the data writes them";

  prepareForGame();
  // With a single level the next check could not tell a mark on every level from a mark on the
  // first.
  EXPECT_GT(levels(ARMY_ARCHER), 1);
  EXPECT_EQ(marked(ARMY_ARCHER), levels(ARMY_ARCHER));
  EXPECT_EQ(marked(ARMY_BARBARIAN), 0);

  // The mark can also be set for one type directly; the giants show that it does not spread to
  // others.
  setSoldierFarAttack(ARMY_BARBARIAN);
  EXPECT_EQ(marked(ARMY_BARBARIAN), levels(ARMY_BARBARIAN));
  EXPECT_EQ(marked(ARMY_GIANT), 0);
}

TEST(ArmyRows, AHerosModelIsLoadedWhateverItsName) {
  // The row carries nothing but a type and a model name, so the hero's type must be enough for its
  // model to be loaded ahead. The builder's row from the real table is the counterexample.
  EXPECT_TRUE((ArmyRow{.type_id = ARMY_SPD_HERO, .res = "Ranger"}.preloadsModel()));
  EXPECT_FALSE(army_config().at(kBuilderArmyId).preloadsModel());
}

}  // namespace
}  // namespace stockade::config
