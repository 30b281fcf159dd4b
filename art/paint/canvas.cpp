/*
 * Draws vector shapes through a Cairo surface that lies directly over the pixels of a Bitmap, so
 * no copy passes between the two. Shape methods extend Cairo's current path and return the canvas
 * for chaining; fill and stroke then paint that path and clear it. Callers work in points, and the
 * scale set in the constructor turns these into pixels. Because Cairo and plain code share the
 * memory, the surface is flushed before pixels are read and marked dirty after they are written by
 * hand.
 */
#include "paint/canvas.h"

#include <array>
#include <cmath>
#include <numbers>

namespace stockade::art {
namespace {

constexpr double kHalfTurn = std::numbers::pi;

// The surface borrows the pixels: the bitmap must outlive it, and its vector must not reallocate
// meanwhile. The cast is there because Cairo takes only a mutable pointer.
cairo_surface_t* surfaceOver(const Bitmap& bitmap) {
  auto* bytes = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bitmap.pixels.data()));
  return cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height, bitmap.width * 4);
}

// Averages each row over a sliding window, and transposes so that a second call does the columns.
Bitmap blurRowsAndTranspose(const Bitmap& in, int reach) {
  Bitmap out(in.height, in.width);
  const int window = 2 * reach + 1;
  for (int y = 0; y < in.height; ++y) {
    std::array<int, 4> sum{};
    const auto count = [&](int x, int sign) {
      const uint32_t pixel = in.at(std::clamp(x, 0, in.width - 1), y);
      for (int c = 0; c < 4; ++c) sum[c] += sign * static_cast<int>(pixel >> 8 * c & 255);
    };
    // Fills the window with all but its last column. At reach 1 and x = 0 it holds columns -1 and
    // 0; the loop adds column 1, divides by 3, then drops column -1. Columns beyond the edge
    // repeat the edge pixel.
    for (int x = -reach; x < reach; ++x) count(x, 1);
    for (int x = 0; x < in.width; ++x) {
      count(x + reach, 1);
      // Adding reach rounds to nearest: a sum of 5 over 3 pixels gives (5 + 1) / 3 = 2. The OR
      // relies on the new bitmap starting out as zeros.
      for (int c = 0; c < 4; ++c) out.at(y, x) |= static_cast<uint32_t>((sum[c] + reach) / window) << 8 * c;
      count(x - reach, -1);
    }
  }
  return out;
}

}  // namespace

Ink::Ink(Rgba color) : Ink(cairo_pattern_create_rgba(color.r, color.g, color.b, color.a), {}) {}

// Takes ownership of the pattern, which is destroyed with the last copy of the Ink. A plain colour
// passes no stops, since only gradients accept them.
Ink::Ink(cairo_pattern_t* pattern, const std::vector<ColorStop>& stops) : pattern_(pattern, cairo_pattern_destroy) {
  for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgba(pattern, at, c.r, c.g, c.b, c.a);
}

Ink Ink::linear(Xy from, Xy to, const std::vector<ColorStop>& stops) {
  return {cairo_pattern_create_linear(from.x, from.y, to.x, to.y), stops};
}

Ink Ink::radial(Xy centre, double radius, const std::vector<ColorStop>& stops) {
  return {cairo_pattern_create_radial(centre.x, centre.y, 0, centre.x, centre.y, radius), stops};
}

// The members depend on each other in this order: the surface points into bitmap_, and the context
// draws on the surface. Sizes round to whole pixels, so 33.3 points at scale 1.5 become 50 pixels.
Canvas::Canvas(double width, double height, double scale)
    : scale_(scale),
      bitmap_(static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale))),
      surface_(surfaceOver(bitmap_)),
      cairo_(cairo_create(surface_)) {
  cairo_scale(cairo_, scale, scale);
  cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cairo_, CAIRO_LINE_JOIN_ROUND);
}

Canvas::~Canvas() {
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

Canvas& Canvas::ellipse(Xy centre, double radiusX, double radiusY) {
  if (radiusX <= 0 || radiusY <= 0) return *this;
  // A unit circle is drawn under a stretched transform. The path outlives the restore in placed,
  // so a later stroke keeps an even width.
  placed(centre, 0, {radiusX, radiusY}, [&] {
    cairo_new_sub_path(cairo_);
    cairo_arc(cairo_, 0, 0, 1, 0, 2 * kHalfTurn);
    cairo_close_path(cairo_);
  });
  return *this;
}

Canvas& Canvas::rect(Xy topLeft, double w, double h, double cornerRadius) {
  // The radius is capped at half the shorter side: 10 by 4 with radius 5 gets 2. Cairo joins the
  // four arcs with straight edges.
  const double r = std::min({cornerRadius, w / 2, h / 2});
  const Xy corners[] = {{w - r, h - r}, {r, h - r}, {r, r}, {w - r, r}};
  cairo_new_sub_path(cairo_);
  for (int i = 0; i < 4; ++i) {
    cairo_arc(cairo_, topLeft.x + corners[i].x, topLeft.y + corners[i].y, r, i * kHalfTurn / 2,
              (i + 1) * kHalfTurn / 2);
  }
  cairo_close_path(cairo_);
  return *this;
}

Canvas& Canvas::line(const std::vector<Xy>& points) {
  cairo_new_sub_path(cairo_);
  for (const Xy& point : points) cairo_line_to(cairo_, point.x, point.y);
  return *this;
}

Canvas& Canvas::polygon(const std::vector<Xy>& points) {
  cairo_close_path(line(points));
  return *this;
}

Canvas& Canvas::star(Xy centre, int points, double outerRadius, double innerRadius, double degrees) {
  std::vector<Xy> outline;
  for (int i = 0; i < 2 * points; ++i) {
    // Zero degrees puts the first tip straight up, and angles grow clockwise. With 5 points the
    // step is 36 degrees, with tips at 0, 72 and so on.
    const double angle = (degrees / 180 + static_cast<double>(i) / points) * kHalfTurn;
    const double radius = i % 2 ? innerRadius : outerRadius;
    outline.push_back({centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)});
  }
  return polygon(outline);
}

Canvas& Canvas::text(const std::string& utf8, Xy centre, double size) {
  cairo_select_font_face(cairo_, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cairo_, size);
  cairo_text_extents_t box;
  cairo_text_extents(cairo_, utf8.c_str(), &box);
  // Centres the inked box, not the baseline. For centre.y 50, y_bearing -20 and height 20 the
  // baseline lands at 60 and the ink spans 40 to 60.
  cairo_move_to(cairo_, centre.x - box.x_bearing - box.width / 2, centre.y - box.y_bearing - box.height / 2);
  cairo_text_path(cairo_, utf8.c_str());
  return *this;
}

void Canvas::fill(const Ink& ink) {
  cairo_set_source(cairo_, ink.pattern());
  cairo_fill(cairo_);
}

void Canvas::stroke(const Ink& ink, double lineWidth) {
  cairo_set_source(cairo_, ink.pattern());
  cairo_set_line_width(cairo_, lineWidth);
  cairo_stroke(cairo_);
}

void Canvas::fillOutlined(const Ink& ink, const Ink& outline, double lineWidth) {
  cairo_set_source(cairo_, outline.pattern());
  // A stroke straddles the edge, so a width of 3 is drawn as 6 and the fill covers the inner half.
  // The path must be preserved for that fill.
  cairo_set_line_width(cairo_, 2 * lineWidth);
  cairo_stroke_preserve(cairo_);
  fill(ink);
}

void Canvas::glow(Xy centre, double radius, Rgba color) {
  const auto faded = [&](float share) { return color.alpha(color.a * share); };
  circle(centre, radius)
      .fill(Ink::radial(centre, radius, {{0, color}, {0.35, faded(0.65f)}, {0.7, faded(0.18f)}, {1, faded(0)}}));
}

void Canvas::paste(const Bitmap& bitmap, Xy centre, double zoom, double opacity) {
  cairo_surface_t* source = surfaceOver(bitmap);
  // Dividing by scale_ cancels the canvas's own scale, so at zoom 1 one bitmap pixel covers one
  // canvas pixel.
  placed(centre, 0, {zoom / scale_, zoom / scale_}, [&] {
    cairo_set_source_surface(cairo_, source, -bitmap.width / 2.0, -bitmap.height / 2.0);
    cairo_paint_with_alpha(cairo_, opacity);
  });
  cairo_surface_destroy(source);
}

void Canvas::blur(double radius) {
  const int reach = std::max(1, static_cast<int>(std::lround(radius * scale_ / 2)));
  Bitmap blurred = bitmap();
  // Each pass swaps rows and columns, so the count must be even. Six passes give three box blurs
  // per axis, which come close to a Gaussian.
  for (int pass = 0; pass < 6; ++pass) blurred = blurRowsAndTranspose(blurred, reach);
  // Copies into the existing storage, because the surface still points at it; assigning the bitmap
  // could replace the buffer.
  std::ranges::copy(blurred.pixels, bitmap_.pixels.begin());
  cairo_surface_mark_dirty(surface_);
}

const Bitmap& Canvas::bitmap() const {
  cairo_surface_flush(surface_);
  return bitmap_;
}

void Canvas::push(Xy origin, double degrees, Xy stretch) {
  // A stretch of 0 would put Cairo into its error state for good.
  const auto nonZero = [](double factor) { return std::abs(factor) < 1e-4 ? 1e-4 : factor; };
  cairo_save(cairo_);
  cairo_translate(cairo_, origin.x, origin.y);
  cairo_rotate(cairo_, degrees * kHalfTurn / 180);
  cairo_scale(cairo_, nonZero(stretch.x), nonZero(stretch.y));
}

}  // namespace stockade::art
