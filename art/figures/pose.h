// How a figure stands in one picture. A design gives three key poses, and every action is derived from them.
#pragma once

#include "solid/vec.h"

namespace stockade::art {

enum class Action { Wait, Move, Attack, Skill, Win, Rest, EatMeat, EatBread, EatDrumstick, Portrait };

// One picture of one action.
struct Cue {
  Action action = Action::Portrait;
  int picture = 1;
  int pictures = 1;
  int facing = 180;

  // From 0 up to 1 over a cycle.
  float time() const { return (picture - 1.f) / pictures; }
};

enum class Mood { Calm, Fierce, Glad, Beaming, Asleep };

struct Hand {
  Vec3 reach{0.35, 0.15, -0.85};  // From the shoulder, in arm lengths; x is outward.
  float tip = 0;                  // What it holds stands upright at 0 and points ahead at 90.
  float splay = 0;                // Leans it outward.
};

struct Pose {
  Hand main;  // On the side of the camera.
  Hand off;
  float lean = 0;   // Forward.
  float twist = 0;  // Brings the main shoulder forward.
  float sway = 0;   // Sideways.
  float nod = 0;    // Down.
  float look = 0;   // Towards the camera.
  float lunge = 0;  // Forward, in leg lengths as the next four.
  float crouch = 0;
  float jump = 0;
  Vec3 mainFoot;  // From its place under the hip.
  Vec3 offFoot;
  float charge = 0;  // How far a bow is drawn or a spell has grown.
  float trail = 0;   // The strength of the streak behind a blow.
  float wind = 0;    // How far a cape streams out.
  float time = 0;    // For what flutters and flaps.
  Mood mood = Mood::Calm;

  // Goes up and down once in a cycle.
  float wave(float lag = 0) const { return sinDeg(360 * (time - lag)); }
};

struct Moves {
  Pose ready;
  Pose windUp;
  Pose strike;
  int strikePicture = 5;
  float stride = 0.75f;  // In leg lengths.
};

// An overhead blow, a thrust, a shot from the off hand's bow, and a spell thrown by the main hand past a staff.
Moves slashing(int strikePicture);
Moves thrusting(int strikePicture);
Moves shooting(int strikePicture);
Moves casting(int strikePicture);

Pose poseFor(const Cue& cue, const Moves& moves);

}  // namespace stockade::art
