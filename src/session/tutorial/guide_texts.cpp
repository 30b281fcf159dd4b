/*
 * Keys count from 1: with 40 lines, 0 and 41 are refused. guideTip passes its key on unchecked.
 */
#include "session/tutorial/guide_texts.h"

#include "config/text.h"

namespace stockade {
namespace {

constexpr std::string_view kGuideTips = "s_guide_tips_text";

}  // namespace

bool hasGuideTip(int key) { return key >= 1 && key <= static_cast<int>(textList(kGuideTips).size()); }

std::string guideTip(int key, int count) { return textAt(kGuideTips, key, count); }

}  // namespace stockade
