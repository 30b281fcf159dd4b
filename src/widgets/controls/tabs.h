// Choosing among pages: a bar of tabs, and the dots under a paged list.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/controls/button.h"
#include "engine/graphics/sprite.h"
#include "engine/text/label.h"

namespace stockade {

// A stretched face that does not shrink while pressed, and has no pressed face of its own: a `selected` picture other
// than the face itself is an error. A chosen tab is disabled, and shows the `disabled` picture.
inline constexpr double kTabCap = 15;
Ref<Button> addMenuItem2(std::function<void()> onTap, const Picture& normal, const Picture& selected,
                         const Picture& disabled, Size size, double cap = kTabCap);

struct CaptionedTab {
  Ref<Button> item;
  Label* caption;
};
// In the edition's font, which every font name of the factory's labels gives.
struct CaptionLook {
  double size = 30;
  Color color = COLOR_WHITE;  // White is outlined.
  // Makes the touch area this much taller, up from the face, which keeps its size and place.
  bool enlarged = false;
};
inline constexpr double kTabEnlargement = 40;
// Such a tab at `at`, with its caption on the middle of its face.
CaptionedTab addMenuItemAndLabel2(Point at, std::string_view caption, std::function<void()> onTap,
                                  const Picture& normal, const Picture& selected, const Picture& disabled, Size size,
                                  const CaptionLook& look = {});

// Tabs count from 0, and the first is chosen at the start, without a call. Anchored at its lower left: put it at
// Window::tabsAt(), where the chosen tab joins the parchment.
class TabBar : public Node {
 public:
  static constexpr double kCaptionSize = 22;
  // The clan's and the troop training's pages are named larger.
  static constexpr double kLargeCaptionSize = 30;
  static constexpr double kGap = 4;

  // `gap` lies between one tab and the next. A caption too long for its tab shrinks to fit.
  TabBar(const std::vector<std::string>& titles, std::function<void(int tab)> onChosen, Size tabSize = {160, 50},
         double gap = kGap, double captionSize = kCaptionSize);

  // For `select`: no tab is chosen, and every one can be tapped.
  static constexpr int kNone = -1;

  int selected() const { return selected_; }
  // As a tap does; `select` only changes the look.
  void choose(int tab);
  void select(int tab);
  // Asked before a tap takes effect; false refuses it.
  void setGuard(std::function<bool(int tab)> allows) { allows_ = std::move(allows); }
  Button& tab(int index) const { return *tabs_.at(index); }

 private:
  std::function<void(int)> onChosen_;
  std::function<bool(int)> allows_;
  std::vector<Button*> tabs_;
  std::vector<Label*> titles_;
  int selected_ = 0;
};

// Pages count from 1. Anchored at its centre, with its row of dots left of and below that: the first dot's centre is
// 10 from the left edge and every dot's is on the lower edge.
class CUIPageControl : public Node {
 public:
  // `spacing` is from one dot's centre to the next; by default the dots stand 20 apart.
  explicit CUIPageControl(int pageCount, std::optional<double> spacing = {});

  // Where to put the control so that the middle of its row of dots stands at `middle`.
  Point placeForRowAt(Point middle) const;

  int currentPage() const { return current_; }
  // A page that does not exist changes nothing.
  void setCurrentPage(int page);

 protected:
  // Gives back the sheet of the dots, asked for when the control was made.
  void onCleanup() override;

 private:
  double spacing_;
  std::vector<Sprite*> dots_;
  int current_ = 1;
};

}  // namespace stockade
