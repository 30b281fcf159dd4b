#include "widgets/controls/tabs.h"

#include "engine/controls/callback.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr double kDotGap = 20;
constexpr std::string_view kCurrentDot = "page_dot/page_current.png";
constexpr std::string_view kOtherDot = "page_dot/page_other.png";

}  // namespace

Ref<Button> addMenuItem2(std::function<void()> onTap, const Picture& normal, const Picture& disabled, Size size) {
  const auto made = make<Button>(nineSlice(normal, size), std::move(onTap));
  made->setPressScale(1);
  if (disabled.frame) made->setDisabledFace(nineSlice(disabled, size));
  return made;
}

TabBar::TabBar(const std::vector<std::string>& titles, std::function<void(int)> onChosen, Size tabSize, double gap)
    : onChosen_(std::move(onChosen)) {
  for (const std::string& title : titles) {
    const int index = static_cast<int>(tabs_.size());
    Button& tab =
        add(addMenuItem2([this, index] { choose(index); }, "page_unselected.png", "page_selected.png", tabSize),
            {index * (tabSize.width + gap), 0}, anchor::kBottomLeft);
    tabs_.push_back(&tab);
    titles_.push_back(&tab.add(label(title, 22, COLOR_WHITE, tabSize.width - 20), tabSize.at(0.5, 0.48)));
    setSize({tab.bounds().right(), tabSize.height});
  }
  select(0);
}

void TabBar::choose(int tab) {
  if (allows_ && !allows_(tab)) return;
  select(tab);
  callBack(onChosen_, tab);
}

void TabBar::select(int tab) {
  selected_ = tab;
  for (int index = 0; index < std::ssize(tabs_); ++index) {
    const bool chosen = index == tab;
    tabs_[index]->setEnabled(!chosen);
    titles_[index]->setOutline(chosen ? std::nullopt : std::optional(theme::kOutline));
    titles_[index]->setColor(chosen ? theme::kInk : theme::kCream);
  }
}

CUIPageControl::CUIPageControl(int pageCount) : Node({}, anchor::kCenter) {
  const Size dot = getArtOriginalSize(kOtherDot);
  const Size cell{dot.width + kDotGap, dot.height};
  setSize({cell.width * std::max(pageCount, 0), cell.height});
  for (int index = 0; index < pageCount; ++index) dots_.push_back(&add(sprite(kOtherDot), cell.at(index + 0.5, 0.5)));
  setCurrentPage(1);
}

void CUIPageControl::setCurrentPage(int page) {
  if (page < 1 || page > std::ssize(dots_)) return;
  dots_[current_ - 1]->setFrame(kOtherDot);
  dots_[page - 1]->setFrame(kCurrentDot);
  current_ = page;
}

}  // namespace stockade
