// Flat drawing with Cairo.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "paint/bitmap.h"
#include "paint/color.h"

namespace stockade::art {

struct Xy {
  double x = 0, y = 0;
};

struct ColorStop {
  double at;
  Rgba color;
};

// What a shape is filled or stroked with: a colour or a gradient.
class Ink {
 public:
  Ink(Rgba color);
  Ink(int hex) : Ink(Rgba(hex)) {}
  static Ink linear(Xy from, Xy to, const std::vector<ColorStop>& stops);
  static Ink radial(Xy centre, double radius, const std::vector<ColorStop>& stops);

  cairo_pattern_t* pattern() const { return pattern_.get(); }

 private:
  Ink(cairo_pattern_t* pattern, const std::vector<ColorStop>& stops);

  std::shared_ptr<cairo_pattern_t> pattern_;
};

// A picture being drawn, in points from its top left, y down. Shapes add to the current path; fill and stroke use it
// up. It converts to cairo_t* for everything else.
class Canvas {
 public:
  Canvas(double width, double height, double scale);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas();

  operator cairo_t*() const { return cairo_; }
  double width() const { return bitmap_.width / scale_; }
  double height() const { return bitmap_.height / scale_; }
  double scale() const { return scale_; }
  Xy centre() const { return {width() / 2, height() / 2}; }

  Canvas& circle(Xy centre, double radius) { return ellipse(centre, radius, radius); }
  Canvas& ellipse(Xy centre, double radiusX, double radiusY);
  Canvas& rect(Xy topLeft, double w, double h, double cornerRadius = 0);
  Canvas& line(const std::vector<Xy>& points);
  Canvas& polygon(const std::vector<Xy>& points);
  Canvas& star(Xy centre, int points, double outerRadius, double innerRadius, double degrees = 0);
  // Bold text, centred on a point.
  Canvas& text(const std::string& utf8, Xy centre, double size);

  void fill(const Ink& ink);
  void stroke(const Ink& ink, double lineWidth);
  // Fills over an outline that reaches `lineWidth` beyond the shape.
  void fillOutlined(const Ink& ink, const Ink& outline, double lineWidth);
  // A round light that fades to nothing at its radius.
  void glow(Xy centre, double radius, Rgba color);
  // Draws a bitmap of this canvas's scale.
  void paste(const Bitmap& bitmap, Xy centre, double zoom = 1, double opacity = 1);
  // Blurs everything drawn so far.
  void blur(double radius);

  // Runs `draw` with the origin moved, turned clockwise and stretched; also undoes any clip or operator that it sets.
  void placed(Xy origin, double degrees, Xy stretch, const auto& draw) {
    push(origin, degrees, stretch);
    draw();
    cairo_restore(cairo_);
  }

  const Bitmap& bitmap() const;

 private:
  void push(Xy origin, double degrees, Xy stretch);

  double scale_;
  Bitmap bitmap_;
  cairo_surface_t* surface_;
  cairo_t* cairo_;
};

}  // namespace stockade::art
