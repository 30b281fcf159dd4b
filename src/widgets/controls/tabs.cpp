#include "widgets/controls/tabs.h"

#include "engine/controls/callback.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "widgets/pictures/sprites.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr double kTitleMargin = 10;
constexpr double kDotGap = 20;
// The first dot's centre from the control's left edge; every dot's centre is on its lower edge.
constexpr double kFirstDotX = 10;
constexpr std::string_view kCurrentDot = "page_dot/page_current.png";
constexpr std::string_view kOtherDot = "page_dot/page_other.png";
constexpr std::string_view kDotSheet = "ui/page_dot/page_dot.plist";

}  // namespace

Ref<Button> addMenuItem2(std::function<void()> onTap, const Picture& normal, const Picture& selected,
                         const Picture& disabled, Size size, double cap) {
  require(!selected.frame || !normal.frame || selected.frame->name == normal.frame->name, "error ");
  const auto made = make<Button>(nineSlice(normal, size, cap), std::move(onTap));
  made->setPressScale(1);
  if (disabled.frame) made->setDisabledFace(nineSlice(disabled, size, cap));
  return made;
}

CaptionedTab addMenuItemAndLabel2(Point at, std::string_view caption, std::function<void()> onTap,
                                  const Picture& normal, const Picture& selected, const Picture& disabled, Size size,
                                  const CaptionLook& look) {
  const Ref<Button> made = addMenuItem2(std::move(onTap), normal, selected, disabled, size);
  made->setPosition(at);
  Label& placed = made->add(createLabel(caption, look.size, look.color), made->size().center());
  if (look.enlarged) made->setSize({made->width(), made->height() + kTabEnlargement});
  return {made, &placed};
}

TabBar::TabBar(const std::vector<std::string>& titles, std::function<void(int)> onChosen, Size tabSize, double gap,
               double captionSize)
    : onChosen_(std::move(onChosen)) {
  for (const std::string& title : titles) {
    const int index = static_cast<int>(tabs_.size());
    const Point at{index * (tabSize.width + gap), 0};
    auto [item, caption] =
        addMenuItemAndLabel2(at, title, [this, index] { choose(index); }, "page_unselected.png", "page_unselected.png",
                             "page_selected.png", tabSize, {.size = captionSize});
    caption->setMaxWidth(tabSize.width - 2 * kTitleMargin);
    tabs_.push_back(&add(std::move(item), at, anchor::kBottomLeft));
    titles_.push_back(caption);
    Button& tab = *tabs_.back();
    setSize({tab.bounds().right(), tabSize.height});
  }
  select(0);
}

void TabBar::choose(int tab) {
  if (allows_ && !allows_(tab)) return;
  select(tab);
  callBack(onChosen_, tab);
}

// The chosen tab's caption is ink, where the others' are white. Our chosen face is the window's parchment lightened,
// "$paper+40" (#f7eccc), so that the tab runs into the page below it: white on it stands at a contrast of 1.18 to 1 and
// cannot be read, ink (#4a2c14) at 10.7 to 1. The others lie on dark bark and keep white with its outline.
void TabBar::select(int tab) {
  selected_ = tab;
  for (int index = 0; index < std::ssize(tabs_); ++index) {
    const bool chosen = index == tab;
    tabs_[index]->setEnabled(!chosen);
    titles_[index]->setOutline(chosen ? std::nullopt : std::optional(theme::kOutline));
    titles_[index]->setColor(chosen ? theme::kInk : theme::kCream);
  }
}

CUIPageControl::CUIPageControl(int pageCount, std::optional<double> spacing)
    : Node({}, anchor::kCenter), spacing_(spacing.value_or(getArtOriginalSize(kOtherDot).width + kDotGap)) {
  resmng::loadPlistRes(g_res_prefix + std::string(kDotSheet));
  setSize({spacing_ * std::max(pageCount, 0), getArtOriginalSize(kOtherDot).height});
  for (int index = 0; index < pageCount; ++index) {
    dots_.push_back(&add(sprite(kOtherDot), {kFirstDotX + index * spacing_, 0}));
  }
  setCurrentPage(1);
}

Point CUIPageControl::placeForRowAt(Point middle) const {
  const double rowMiddle = kFirstDotX + (std::ssize(dots_) - 1) * spacing_ / 2;
  return middle + Point{width() / 2 - rowMiddle, height() / 2};
}

void CUIPageControl::onCleanup() { resmng::unloadPlistRes(g_res_prefix + std::string(kDotSheet)); }

void CUIPageControl::setCurrentPage(int page) {
  if (page < 1 || page > std::ssize(dots_)) return;
  dots_[current_ - 1]->setFrame(kOtherDot);
  dots_[page - 1]->setFrame(kCurrentDot);
  current_ = page;
}

}  // namespace stockade
