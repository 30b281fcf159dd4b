/*
 * Turns a cue, which is an action and a picture within it, into the pose of a body. A fighting
 * style is a Moves value with three key poses, ready, wind-up and strike, and the number of the
 * strike picture. poseFor picks the function for the action, which blends the key poses or adds
 * waves to the ready one. Looping actions use whole waves of the cue's time, so that the last
 * picture leads back to the first.
 */
#include "figures/pose.h"

#include <algorithm>

namespace stockade::art {
namespace {

auto mix(auto from, auto to, float t) { return from + (to - from) * t; }

Hand blend(const Hand& a, const Hand& b, float t) {
  return {mix(a.reach, b.reach, t), mix(a.tip, b.tip, t), mix(a.splay, b.splay, t)};
}

Pose blend(const Pose& a, const Pose& b, float t) {
  // What is not blended below, such as the mood, is taken whole from the nearer pose and changes
  // at the halfway point. A new number in Pose has to join the list to move smoothly.
  Pose pose = t < 0.5f ? a : b;
  pose.main = blend(a.main, b.main, t);
  pose.off = blend(a.off, b.off, t);
  for (const auto part : {&Pose::lean, &Pose::twist, &Pose::sway, &Pose::nod, &Pose::look, &Pose::lunge, &Pose::crouch,
                          &Pose::jump, &Pose::charge, &Pose::wind}) {
    pose.*part = mix(a.*part, b.*part, t);
  }
  for (const auto foot : {&Pose::mainFoot, &Pose::offFoot}) pose.*foot = mix(a.*foot, b.*foot, t);
  return pose;
}

Pose waiting(const Cue& cue, Pose pose) {
  // Goes from 0 to 1 and back in one cycle, with no jump where the loop closes.
  const float breath = (1 - cosDeg(360 * cue.time())) / 2;
  pose.crouch += 0.12f * breath;
  pose.nod += 3 * breath;
  pose.main.tip += 7 * breath;
  pose.off.reach.z -= 0.06f * breath;
  // A long idle has time for a look around.
  if (cue.pictures > 8) pose.look += 32 * sinDeg(360 * cue.time());
  return pose;
}

Pose walking(const Cue& cue, const Moves& moves) {
  Pose pose = moves.ready;
  // Two waves a quarter apart: ahead is 1 when the main foot is in front, and passing is at its
  // peak when the feet are side by side.
  const float ahead = cosDeg(360 * cue.time()), passing = sinDeg(360 * cue.time());
  // The main foot swings forward in the second half of the cycle, where passing is negative, and
  // is lifted then. The smaller term keeps it raised while it is behind. The off foot does the
  // same half a cycle later.
  pose.mainFoot = {0, moves.stride * ahead, 0.6f * std::max(-passing, 0.f) + 0.2f * std::max(-ahead, 0.f)};
  pose.offFoot = {0, -moves.stride * ahead, 0.6f * std::max(passing, 0.f) + 0.2f * std::max(ahead, 0.f)};
  // The body is lowest in the full step and highest as the feet pass, from 0.1 to -0.14.
  pose.crouch = 0.1f - 0.24f * std::abs(passing);
  pose.lean += 8;
  pose.nod -= 6;
  pose.twist -= 13 * ahead;
  pose.sway = 3.5f * passing;
  // Each arm swings against the foot of its own side.
  pose.main.reach.y -= 0.42f * ahead;
  pose.main.tip += 10 * ahead;
  pose.off.reach.y += 0.42f * ahead;
  pose.wind = 1;
  return pose;
}

Pose attacking(const Cue& cue, const Moves& moves) {
  const int sinceStrike = cue.picture - moves.strikePicture;
  if (sinceStrike < 0) {
    // Pictures count from 1. With the strike at 5, left is 1, 0.67, 0.33 and 0: the first picture
    // is the ready stance and the fourth the full wind-up. The strike picture must be above 2, or
    // the division fails.
    const float left = 1 - (cue.picture - 1.f) / (moves.strikePicture - 2);
    return blend(moves.windUp, moves.ready, left * std::sqrt(left));
  }
  // The extra 1 keeps this below 1, so the last picture stops short of the ready stance, which the
  // first picture of the next blow shows. With 10 pictures and the strike at 5 it ends at 5 / 6.
  const float back = sinceStrike / (cue.pictures - moves.strikePicture + 1.f);
  Pose pose = blend(moves.strike, moves.ready, back * std::sqrt(back));
  // Set after the blend, so that the streak lasts for one picture and does not fade through the
  // return.
  pose.trail = sinceStrike == 0 ? moves.strike.trail : 0;
  return pose;
}

// The same blow out of a leap.
Pose leaping(const Cue& cue, const Moves& moves) {
  Pose pose = attacking(cue, moves);
  const int toStrike = moves.strikePicture - cue.picture;
  // With the strike at 5, the body rises in picture 3 and is highest in 4. Picture 2 crouches for
  // the leap, and 5 and 6 crouch for the landing.
  if (toStrike == 1 || toStrike == 2) {
    pose.jump = toStrike == 1 ? 1.5f : 0.9f;
    pose.mainFoot = {0, -0.5, 0.4};
    pose.offFoot = {0, 0.5, 0.5};
  } else if (cue.picture > 1 && toStrike > -2) {
    pose.crouch += 0.25f;
  }
  // Lifts the values past their usual top of 1, by which gear tells a skill from a plain blow.
  pose.charge *= 1.25f;
  pose.trail *= 1.6f;
  pose.wind = 1;
  return pose;
}

// A crouch, a hop, and a last picture that can stay.
Pose cheering(const Cue& cue, const Pose& ready) {
  const Pose cheer{.main = {{0.85, 0.2, 0.85}, 0, 18},
                   .off = {{0.9, 0.2, 0.7}, 0, 18},
                   .lean = -6,
                   .nod = -8,
                   .look = 14,
                   .mainFoot = {0.2, 0, 0},
                   .offFoot = {0.2, 0, 0},
                   .mood = Mood::Beaming};
  Pose pose = blend(ready, cheer, cue.picture == 1 ? 0.25f : 1);
  // Zero in the first and the last picture and 1 in the middle, so the figure ends on its feet
  // with its arms still up. There must be more than one picture.
  const float hop = sinDeg(180.f * (cue.picture - 1) / (cue.pictures - 1));
  pose.crouch = cue.picture == 1 ? 0.3f : 0;
  pose.jump = hop;
  pose.wind = hop;
  pose.mainFoot.z = pose.offFoot.z = 0.25f * hop;
  return pose;
}

Pose dozing(const Cue& cue) {
  // The sleeper's breath is the same as in waiting, added to a pose that sits low with both feet
  // forward.
  return waiting(cue, {.main = {{0.7, 0.3, -0.7}, 78, 30},
                       .off = {{0.7, 0.3, -0.6}, 10, 25},
                       .lean = -5,
                       .sway = 4,
                       .nod = 14 + 4 * sinDeg(360 * cue.time()),
                       .crouch = 0.62f,
                       .mainFoot = {0.25, 1.15, 0.15},
                       .offFoot = {0.25, 1.15, 0.15},
                       .mood = Mood::Asleep});
}

Pose eating(const Cue& cue) {
  const float bite = (1 - cosDeg(360 * cue.time())) / 2;
  // At a bite of 1 the main hand is up in front of the face, and the head nods to meet it.
  return {.main = {mix(Vec3(0.3, 0.9, -0.3), Vec3(0, 1.15, 0.05), bite), 20 - 35 * bite, -50 * bite},
          .off = {{-0.2, 0.7, -0.6}},
          .nod = 6 * bite,
          .mood = bite > 0.5f ? Mood::Glad : Mood::Beaming};
}

Pose showingOff(Pose pose) {
  // Replaces the stance of the style, so the weapon is held out to the side; the off hand only
  // moves outwards from where it was.
  pose.main.reach = Vec3(0.95, 0.3, -0.1);
  pose.main.tip = 5;
  pose.main.splay = 18;
  pose.off.reach.x += 0.25f;
  pose.look = 10;
  pose.nod += 6;
  pose.sway = 3;
  pose.mainFoot = {0.25, -0.15, 0};
  pose.offFoot = {0.2, 0.2, 0};
  pose.wind = 0.5f;
  if (pose.mood == Mood::Calm) pose.mood = Mood::Glad;
  return pose;
}

Pose steppedIn(Pose pose) {
  // Overwrites these fields and keeps the rest, so hands, lean, twist and trail come from the
  // caller.
  pose.lunge = 0.55f;
  pose.crouch = 0.2f;
  pose.mainFoot = {0, 1, 0};
  pose.offFoot = {0, -0.35, 0};
  pose.wind = 0.8f;
  pose.mood = Mood::Fierce;
  return pose;
}

}  // namespace

// The blow is the way from one key pose to the next: the weapon's tip goes from -58 to 66 and the
// twist from -32 to 32.
Moves slashing(int strikePicture) {
  return {.ready = {.main = {{0.85, 0.2, -0.45}, -14, 14}, .off = {{0.35, 0.55, -0.55}}},
          .windUp = {.main = {{0.6, -0.25, 1}, -58, 4},
                     .off = {{0.3, 0.8, -0.2}},
                     .lean = -13,
                     .twist = -32,
                     .nod = 8,
                     .lunge = -0.2f,
                     .mainFoot = {0, -0.35, 0},
                     .offFoot = {0, 0.4, 0.2},
                     .mood = Mood::Fierce},
          .strike = steppedIn({.main = {{-0.1, 1.1, 0.2}, 66, -12},
                               .off = {{0.6, -0.3, -0.5}},
                               .lean = 20,
                               .twist = 32,
                               .nod = -14,
                               .trail = 1}),
          .strikePicture = strikePicture};
}

Moves thrusting(int strikePicture) {
  Moves moves = slashing(strikePicture);
  moves.windUp.main = {{0.5, -0.8, 0.05}, 92};
  moves.strike.main = {{-0.3, 1.3, 0.55}, 62, -10};
  // A thrust goes straight and has no arc for a streak.
  moves.strike.trail = 0;
  return moves;
}

Moves shooting(int strikePicture) {
  // The off arm holds the bow out while the main hand is at the string.
  const Pose drawn{.main = {{-0.1, 0.85, 0.1}},
                   .off = {{-0.35, 1.45, 0.2}},
                   .lean = -5,
                   .twist = -42,
                   .mainFoot = {0, -0.45, 0},
                   .offFoot = {0, 0.45, 0},
                   .charge = 1};
  Pose loosed = drawn;
  loosed.main.reach = {0.6, -0.5, 0.35};
  loosed.off.tip = 12;
  loosed.lean = 5;
  // From full to nothing in one picture, with no blend between wind-up and strike: this lets the
  // arrow go.
  loosed.charge = 0;
  loosed.mood = Mood::Fierce;
  return {{.off = {{0.6, 0.85, -0.2}, 8, 10}}, drawn, loosed, strikePicture};
}

Moves casting(int strikePicture) {
  Moves moves = slashing(strikePicture);
  const Hand staff{{0.65, 0.55, -0.35}, 3, 7};
  moves.ready = {.main = {{0.95, 0.2, -0.35}}, .off = staff, .charge = 0.4f};
  moves.windUp.main = {{0.85, -0.45, 0.6}};
  // The same hand as in the ready stance, so the staff stays still while the other hand gathers
  // the charge.
  moves.windUp.off = staff;
  moves.windUp.charge = 1;
  moves.strike.main = {{-0.2, 1.3, 0.6}, 55};
  moves.strike.off = {{0.7, 0.3, -0.2}, -10, 10};
  moves.strike.charge = 0.8f;
  moves.strike.trail = 0;
  moves.stride = 0.6f;
  return moves;
}

Pose poseFor(const Cue& cue, const Moves& moves) {
  Pose pose = [&] {
    switch (cue.action) {
      case Action::Wait:
        return waiting(cue, moves.ready);
      case Action::Move:
        return walking(cue, moves);
      case Action::Attack:
        return attacking(cue, moves);
      case Action::Skill:
        return leaping(cue, moves);
      case Action::Win:
        return cheering(cue, moves.ready);
      case Action::Rest:
        return dozing(cue);
      case Action::Portrait:
        return showingOff(moves.ready);
      // Whatever has no case of its own is shown eating.
      default:
        return eating(cue);
    }
  }();
  // Set last and for every action, since the functions above do not fill it in; flames and
  // propellers run by it.
  pose.time = cue.time();
  return pose;
}

}  // namespace stockade::art
