// One of the player's lucky stars.
#pragma once

namespace stockade {

struct playerStar {
  int Id = 0;
  int StarLuckId = 0;  // Its row; a level-up moves it to the next.
  int Exp = 0;         // Within the current level.
  int AccExp = 0;      // In all; passed on when it is merged into another.
  int IsLocked = 0;
  int EquipType = 0;  // An EquipStarType.
  int HopePos = 0;    // Its equipment hole, or 0.

  void layout(auto& wire) {
    shortLayout(wire);
    wire.i8(HopePos);
  }

  void shortLayout(auto& wire) {
    wire.i16(Id);
    wire.i16(StarLuckId);
    wire.i32(Exp);
    wire.i32(AccExp);
    wire.i8(IsLocked);
    wire.i8(EquipType);
  }

  bool operator==(const playerStar&) const = default;
};

}  // namespace stockade
