/*
 * Draws frames of baked sheets in rows on one PNG, with their names below them. addProofs reads a
 * sheet's JSON index and pages and appends a Proof for each matching frame. All proofs get their
 * places before the canvas is made, because its height is known only after the last row.
 */
#include "baker/contact_sheet.h"

#include <array>
#include <nlohmann/json.hpp>
#include <regex>

#include "baker/files.h"
#include "paint/canvas.h"

namespace stockade::art {
namespace {

constexpr double kGap = 6;
constexpr double kLineHeight = 11;
constexpr double kLetterWidth = 5.4;
// Also keeps lettersPerLine at 12 or more, so that lines does not divide by zero.
constexpr double kNarrowestCell = 66;

struct Proof {
  std::string name;
  std::shared_ptr<cairo_surface_t> page;
  std::array<int, 4> rect;
  double zoom;
  Xy at{};

  double cellWidth() const { return std::max(rect[2] * zoom, kNarrowestCell); }
  // Names break by a fixed letter width, not by measured text. A cell of 66 pixels takes 12
  // letters, so a name of 13 needs two lines.
  size_t lettersPerLine() const { return static_cast<size_t>(cellWidth() / kLetterWidth); }
  size_t lines() const { return (name.size() - 1) / lettersPerLine() + 1; }
  double cellHeight() const { return rect[3] * zoom + kLineHeight * lines(); }
};

void addProofs(const std::filesystem::path& indexFile, const ContactOptions& options, std::vector<Proof>& proofs) {
  const auto index = nlohmann::json::parse(readBytes(indexFile));
  std::vector<std::shared_ptr<cairo_surface_t>> pages;
  for (const auto& page : index.at("pages")) {
    const auto file = indexFile.parent_path() / page.get<std::string>();
    // Proofs share ownership of their page, which keeps the surface alive after this function's
    // list is gone.
    pages.emplace_back(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy);
  }
  const std::regex match(options.match);
  for (const auto& item : index.at("frames").items()) {
    if (!std::regex_search(item.key(), match)) continue;
    const std::array<int, 4> rect = item.value().at("rect");
    // At a zoom of 1, a sheet with 2 pixels per point is drawn at 0.5. A frame too wide for the
    // contact sheet is shrunk further until it fits between the two outer gaps.
    const double zoom = std::min(options.zoom / index.at("scale").get<double>(), (options.width - 2 * kGap) / rect[2]);
    proofs.push_back({item.key().substr(0, item.key().rfind(".png")), pages.at(item.value().at("page")), rect, zoom});
  }
}

void drawProof(Canvas& canvas, const Proof& proof) {
  canvas.placed(proof.at, 0, {proof.zoom, proof.zoom}, [&] {
    // Shifts the page so that the frame's corner lies at the origin; filling only the frame's
    // rectangle keeps its neighbours out.
    cairo_set_source_surface(canvas, proof.page.get(), -proof.rect[0], -proof.rect[1]);
    cairo_fill(canvas.rect({}, proof.rect[2], proof.rect[3]));
  });
  cairo_set_source_rgb(canvas, 0, 0, 0);
  for (size_t line = 0; line < proof.lines(); ++line) {
    // The baseline sits 2 pixels above the end of its line, which leaves room for letters that
    // reach below it.
    cairo_move_to(canvas, proof.at.x, proof.at.y + proof.rect[3] * proof.zoom + (line + 1) * kLineHeight - 2);
    cairo_show_text(canvas, proof.name.substr(line * proof.lettersPerLine(), proof.lettersPerLine()).c_str());
  }
}

}  // namespace

int writeContactSheet(const std::filesystem::path& res, const std::vector<std::string>& sheets,
                      const ContactOptions& options, const std::filesystem::path& png) {
  std::vector<Proof> proofs;
  for (const std::string& sheet : sheets) addProofs(res / (sheet + ".json"), options, proofs);

  Xy next{kGap, kGap};
  // The lowest edge of all cells so far, gap included. It starts the next row and ends as the
  // canvas height; without any match the result is a strip 6 pixels high.
  double bottom = kGap;
  for (Proof& proof : proofs) {
    if (next.x + proof.cellWidth() > options.width) next = {kGap, bottom};
    proof.at = next;
    next.x += std::ceil(proof.cellWidth()) + kGap;
    bottom = std::max(bottom, std::ceil(next.y + proof.cellHeight()) + kGap);
  }

  Canvas canvas(options.width, bottom, 1);
  canvas.rect({}, options.width, bottom).fill(options.background);
  cairo_set_font_size(canvas, kLineHeight - 2);
  for (const Proof& proof : proofs) drawProof(canvas, proof);
  if (cairo_surface_write_to_png(cairo_get_target(canvas), png.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + png.string());
  }
  return static_cast<int>(proofs.size());
}

}  // namespace stockade::art
