/*
 * Answers questions about a leg from its own points, logs the native leg's answer beside each, and
 * returns its own. Length and difference are worked out together on first use, so methods that
 * read them call length() first.
 */
#include "foundation/grid/line.h"

#include <string_view>

#include "foundation/diagnostics/log.h"

namespace stockade {
namespace {

// The native answer first, then ours.
void compare(std::string_view query, Point native, Point own) {
  cclog("CLine:{} native {}, {}", query, native.x, native.y);
  cclog("CLine:{} own {}, {}", query, own.x, own.y);
}

void compare(std::string_view query, double native, double own) {
  cclog("CLine:{} native {}", query, native);
  cclog("CLine:{} own {}", query, own);
}

}  // namespace

Point CLine::GetStart() const {
  compare("GetStart", native_.GetStart(), begin_);
  return begin_;
}

Point CLine::GetEnd() const {
  compare("GetEnd", native_.GetEnd(), end_);
  return end_;
}

void CLine::SetStart(Point start) {
  begin_ = start;
  // The difference goes stale too; dropping the length makes the next length() renew both.
  length_.reset();
}

double CLine::length() const {
  if (!length_) {
    difference_ = end_ - begin_;
    length_ = difference_.length();
  }
  return *length_;
}

double CLine::GetLen() const {
  compare("GetLen", native_.GetLen(), length());
  return *length_;
}

Point CLine::At(double distance) const {
  // A leg of no length would divide by 0 and answer no point at all.
  const Point own = length() == 0 ? begin_ : begin_ + difference_ * (distance / *length_);
  compare("At", native_.At(distance), own);
  return own;
}

Point CLine::GetDir() const {
  const Point own = length() == 0 ? Point{1, 0} : difference_ / *length_;
  compare("GetDir", native_.GetDir(), own);
  return own;
}

}  // namespace stockade
