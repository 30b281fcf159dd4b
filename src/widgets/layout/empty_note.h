// What an empty list or pane shows in its place, so that it does not lie bare: a quiet picture over a few words.
//
//   pane.add(make<EmptyNote>(empty::kTalk, text("noClanIdNoClanChat"), 600), pane.size().center());
#pragma once

#include <string_view>

#include "engine/scene/node.h"
#include "widgets/text/labels.h"

namespace stockade {

namespace empty {
inline constexpr std::string_view kTalk = "interface/empty_talk.png";      // Nobody has said anything.
inline constexpr std::string_view kSearch = "interface/empty_search.png";  // Nothing is found, or looked for, yet.
inline constexpr std::string_view kLetter = "interface/empty_letter.png";  // No message has come.
}  // namespace empty

// Anchored at its centre. The words wrap at `width`.
class EmptyNote final : public Node {
 public:
  EmptyNote(std::string_view picture, std::string_view words, double width, ParagraphLook look = kLook);

  EmptyNote& setText(std::string_view words);

  static constexpr ParagraphLook kLook{.size = 24, .color = theme::kFaintInk};

 private:
  void arrange();

  Ref<Node> picture_;
  Ref<Label> words_;
};

}  // namespace stockade
