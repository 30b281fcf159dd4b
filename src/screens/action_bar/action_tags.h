// The actions of the bar. The tutorial and the target guides name its buttons by these numbers.
#pragma once

namespace stockade {

enum ActionTag : int {
  TAG_INFO = 101,  // During repairs: repair everything now.
  TAG_UPGRADE = 102,
  TAG_BOOST = 103,
  TAG_TRAIN = 104,
  TAG_COLLECT = 105,
  TAG_CANCEL = 106,
  TAG_FINISHNOW = 107,
  TAG_CLAN = 108,
  TAG_REQUEST = 109,
  TAG_RESEARCH = 110,
  TAG_SPELLS = 111,
  TAG_SELL = 112,
  TAG_REMOVE = 113,
  TAG_CANCEL_REMOVE = 114,  // No button has it.
  TAG_RESET_NOW = 115,
  TAG_HERO = 116,
  TAG_HERO_RESTORE = 117,  // No button has it, and nothing handles it.
  TAG_ROW_SELECT = 118,
  TAG_HALO = 119,
  TAG_TRANSFORM = 120,
  TAG_ROW_UPGRADE = 121,
  TAG_RECOVER = 200,
  TAG_RECOVER_CANCEL = 201,
  TAG_HEROREVIVE = 202,
  TAG_HEROREVIVECANCEL = 203,
};

}  // namespace stockade
