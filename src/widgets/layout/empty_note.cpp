/*
 * Stacks a faded picture over wrapped words and sizes itself to hold both, again at each new text.
 */
#include "widgets/layout/empty_note.h"

#include <algorithm>

#include "widgets/pictures/sprites.h"

namespace stockade {
namespace {

constexpr double kPictureSide = 130;
constexpr double kGap = 14;
constexpr int kPictureOpacity = 215;  // Quiet beside the words.

}  // namespace

EmptyNote::EmptyNote(std::string_view picture, std::string_view words, double width, ParagraphLook look)
    : Node({}, anchor::kCenter),
      picture_(icon(Picture(picture), kPictureSide)),
      words_(paragraph(words, {width, 0}, look)) {
  picture_->setOpacity(kPictureOpacity);
  add(picture_);
  add(words_);
  arrange();
}

EmptyNote& EmptyNote::setText(std::string_view words) {
  words_->setText(std::string(words));
  // New words may wrap to another height.
  arrange();
  return *this;
}

void EmptyNote::arrange() {
  const Size words = words_->scaledSize();
  // Words of 600 by 30 make a note of 600 by 174 (130 + 14 + 30), with the picture's centre at 109
  // and the words' at 15.
  const Size size{std::max(kPictureSide, words.width), kPictureSide + kGap + words.height};
  setSize(size);
  picture_->setPosition({size.width / 2, size.height - kPictureSide / 2});
  words_->setPosition({size.width / 2, words.height / 2});
}

}  // namespace stockade
