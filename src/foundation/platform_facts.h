// The channel, edition and kind of device that the game runs as. They are set at start-up, so
// read them when they are needed and never in the initialiser of a constant.
#pragma once

#include <string>

namespace stockade {

struct PlatformFacts {
  int channel = 1;       // The store that the game was got from; 7 and 8 are the regional edition.
  bool android = false;  // With neither flag, the game behaves as on the other kind of phone.
  bool windows = false;  // The developers' desktop.
  bool tablet = false;
};

// The channels of the regional edition.
constexpr bool isRegionalChannel(int channel) { return channel == 7 || channel == 8; }

namespace detail {

struct FactsInForce {
  FactsInForce(const PlatformFacts& facts);

  PlatformFacts given;
  bool regional;
  std::string resourceRoot;
  std::string mainFont;
  std::string numberFont;
};

inline FactsInForce facts{PlatformFacts{}};

}  // namespace detail

inline const PlatformFacts& platformFacts() { return detail::facts.given; }
inline void setPlatformFacts(const PlatformFacts& facts) { detail::facts = facts; }

// Puts other facts in force for as long as it lives.
class ScopedPlatformFacts {
 public:
  explicit ScopedPlatformFacts(const PlatformFacts& facts) { setPlatformFacts(facts); }
  ScopedPlatformFacts(const ScopedPlatformFacts&) = delete;
  ScopedPlatformFacts& operator=(const ScopedPlatformFacts&) = delete;
  ~ScopedPlatformFacts() { setPlatformFacts(previous_); }

 private:
  PlatformFacts previous_ = platformFacts();
};

inline const int& CUR_GAME_PLATFORM = detail::facts.given.channel;
inline const bool& g_is_android = detail::facts.given.android;
inline const bool& g_is_windows = detail::facts.given.windows;
inline const bool& g_version_vietnam = detail::facts.regional;
inline const std::string& g_res_prefix = detail::facts.resourceRoot;  // Ends in a slash.

inline int get_game_platform() { return CUR_GAME_PLATFORM; }

// The one text font, under all the names by which screens ask for it. Empty is the default font.
inline const std::string& FONT_HANYICUYUANJIAN = detail::facts.mainFont;
inline const std::string& FONT_TYPE_REREDUR = detail::facts.mainFont;
inline const std::string& FONT_TYPE_MICROSOFTYAHEI = detail::facts.mainFont;
inline const std::string& FONT_TYPE_BRITANNIC = detail::facts.mainFont;
inline const std::string& FONT_ENTSANI = detail::facts.mainFont;

// The bitmap font of numbers and counters.
inline const std::string& IBMFONT_DAHEI_30_FILE = detail::facts.numberFont;
inline constexpr int IBMFONT_DAHEI_30_SIZE = 30;

// Separates the fields of the texts that go to and come from a channel.
inline constexpr const char* SEPARATOR_ANDROID = "__SEPARATOR__";

enum ChannelOperation : int {
  THIRD_PLAFORM_LOGIN = 0,
  THIRD_PLAFORM_CENTER = 1,
};

enum ChannelResult : int {
  THIRD_PLAFORM_LOGIN_SUCC = 0,
  THIRD_PLAFORM_LOGIN_FAIL = 1,
  THIRD_PLAFORM_LOGOUT = 4,
};

}  // namespace stockade
