// Progress bars.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/graphics/sprite.h"
#include "engine/text/label.h"

namespace stockade {

namespace bar {
inline constexpr std::string_view kGreen = "green_progress.png";
inline constexpr std::string_view kLightGreen = "light_green_progress.png";
inline constexpr std::string_view kBlue = "home_icon_2/pg_blue.png";
inline constexpr std::string_view kYellow = "home_icon_2/pg_yellow.png";
inline constexpr std::string_view kPurple = "home_icon_2/pg_purple.png";
inline constexpr std::string_view kRed = "home_icon_2/pg_red.png";
inline constexpr std::string_view kWhite = "home_icon_2/pg_white.png";
}  // namespace bar

struct BarLook {
  std::string_view fill = bar::kGreen;
  std::string_view background = "progress_bg.png";
  std::string_view nextFill = bar::kLightGreen;
  // By which the fill is smaller than the background; by default it leaves the trough's rim of 3 points clear.
  Size inset{6, 6};
  bool isRight = false;     // Grows from the right end.
  double addExtHeight = 0;  // Lifts the fill.
};

// Anchored at its centre; its fill shows at its picture's size until it is first set. Fractions are not limited to 1,
// one below 0 shows nothing, as does a maximum of 0.
class ProgressBar : public Node {
 public:
  explicit ProgressBar(Size size, const BarLook& look = {});

  // With a bar height, the fill is that high this time.
  ProgressBar& setFraction(double fraction, std::optional<double> barHeight = {});
  ProgressBar& updateProgress(double value, double maximum);
  // A paler fill behind the first, for what the next level brings.
  ProgressBar& setNext(double value, double maximum);
  // Outlined, in the middle of the bar.
  ProgressBar& setText(std::string_view text);

  double fraction() const { return fraction_; }
  NineSlice& fill() const { return *fill_; }
  Label& caption() const { return *caption_; }

 private:
  NineSlice& addFill(std::string_view frame, const BarLook& look);
  void resize(NineSlice& fill, double fraction, std::optional<double> height = {}) const;

  friend ProgressBar& add2Progress(Node& parent, Point at, Size size, double value, double maximum,
                                   std::optional<double> next, const BarLook& look);

  Size full_;
  double fraction_ = 0;
  NineSlice* next_;
  NineSlice* fill_;
  Label* caption_;
};

inline Ref<ProgressBar> progressBar(Size size, const BarLook& look = {}) { return make<ProgressBar>(size, look); }

// Such a bar added to `parent` with its lower left corner at `at`, or its lower right with `isRight`. Each bar keeps
// its own sizes, and none is known by a key: bars sharing a key would share their sizes too, so that an update of an
// earlier bar would draw it at the full and picture widths of the later one, a bar drawn at another bar's sizes, which
// is a plain fault. With no keys, an update of a bar without records cannot arise either.
ProgressBar& addProgress(Node& parent, Point at, Size size, const BarLook& look = {});
inline void upgradeProgressByPercent(ProgressBar& bar, double fraction, std::optional<double> barHeight = {}) {
  bar.setFraction(fraction, barHeight);
}
// A bar of a value and, paler behind it, the next level's value, against one maximum. At `at` by the middle of its
// left end, or of its right end with `isRight`.
ProgressBar& add2Progress(Node& parent, Point at, Size size, double value, double maximum,
                          std::optional<double> next = {}, const BarLook& look = {});

// A picture that is uncovered from its left, stretched to a size if given one, and anchored at its left.
Ref<ProgressSprite> createProgress(Picture picture, Size size = {},
                                   ProgressSprite::Fill fill = ProgressSprite::Fill::FromLeft);

// One or two bars that keep their own height, and are cut rather than squeezed when short. Anchored at its left.
class CUIProgressBar : public Node {
 public:
  // A size of nothing is the background's own.
  // Without a cap, a bar keeps the widest border its frame allows.
  CUIProgressBar(const Picture& background, Size size, const Picture& bar1, const Picture& bar2 = {},
                 std::optional<double> bar1Cap = {}, std::optional<double> bar2Cap = {});

  // Bars count from 1, and the second lies over the first. A negative fraction changes nothing.
  void SetBarProgress(int number, double fraction);
  Label& GetLabel() const { return *label_; }
  void SetLabelText(std::string_view text) { label_->setText(text); }

 private:
  struct Forms {
    NineSlice* stretched;
    ProgressSprite* cut;
  };

  std::vector<Forms> bars_;
  Label* label_;
};

}  // namespace stockade
