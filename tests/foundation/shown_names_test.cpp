#include "foundation/text/shown_names.h"

#include <gmock/gmock.h>

namespace stockade {
namespace {

TEST(ShownNames, RefuseWhatShowsNothingOrTurnsTheTextAround) {
  const struct {
    std::string_view name;
    bool isShowable;
  } kCases[] = {
      {"Ann", true},
      {"Nguyễn Văn An", true},
      {"李小龙", true},
      {"", false},
      {"   ", false},
      {"\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B", false},  // Four zero-width spaces.
      {"An\xE2\x80\x8Bn", false},
      {"\xE2\x80\xAEnnA", false},       // A right-to-left override.
      {"Ann\xE2\x81\xA6", false},       // A left-to-right isolate.
      {"\xE3\x85\xA4", false},          // A Hangul filler.
      {"\xC2\xA0\xE3\x80\x80", false},  // Spaces that do not break.
      {"Ann\xEF\xBB\xBF", false},       // A byte order mark.
      {"new\nline", false},
      {"bad\xFF", false},
      {"\xC0\xAF", false},          // An overlong slash.
      {"\xED\xA0\x80", false},      // A surrogate.
      {"\xF3\xA0\x80\x81", false},  // A tag.
      {"Ann\xEF\xBF\xBD", false},   // What broken bytes become on the wire.
  };
  for (const auto& [name, isShowable] : kCases) EXPECT_EQ(isShowableName(name), isShowable) << name;
}

}  // namespace
}  // namespace stockade
