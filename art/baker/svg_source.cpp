/*
 * Turns each frame of the SVG files below a folder into an SVG document of its own and gives the
 * catalog a drawing that renders it with librsvg. addSvgFrames walks the files twice: first those
 * in shared/ for their definitions, then all of them for their frames. Each file's repeats are
 * expanded before anything is read from it, so definitions and frames may both come from repeats.
 * Failures travel as exceptions to forEachSvg, which puts the file's path in front.
 */
#include "baker/svg_source.h"

#include <fmt/core.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <set>
#include <sstream>

#include "baker/files.h"
#include "baker/markup.h"

namespace stockade::art {
namespace {

namespace fs = std::filesystem;

// Trims the pieces, so a list may run over several lines. "a, b ,,c" gives "a", "b", "" and "c"; a
// separator at the very end adds no empty piece.
std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::istringstream in(text);
  for (std::string piece; std::getline(in >> std::ws, piece, separator);) {
    pieces.push_back(piece.substr(0, piece.find_last_not_of(" \n") + 1));
  }
  return pieces;
}

// "a,b,c" as it stands; "08..11" counts, keeping the first number's digits.
std::vector<std::string> valuesOf(const std::string& list) {
  std::vector<std::string> values;
  for (const std::string& item : splitAt(list, ',')) {
    const size_t dots = item.find("..");
    if (dots == std::string::npos) {
      values.push_back(item);
      continue;
    }
    // stoi stops at the dots, whose position is also the width of the first number: 2 for
    // "08..11", which pads 8 to "08". A range that runs down, such as "3..1", gives no values.
    for (int n = std::stoi(item), last = std::stoi(item.substr(dots + 2)); n <= last; ++n) {
      values.push_back(fmt::format("{:0{}}", n, item.starts_with('0') ? dots : 1));
    }
  }
  return values;
}

void substitute(Markup& node, const std::string& placeholder, const std::string& value) {
  const auto replaceIn = [&](std::string& text) {
    // Goes on behind the inserted value, so a value that contains the placeholder does not make
    // the loop endless.
    for (size_t at = 0; (at = text.find(placeholder, at)) != std::string::npos; at += value.size()) {
      text.replace(at, placeholder.size(), value);
    }
  };
  replaceIn(node.text);
  for (auto& attribute : node.attributes) replaceIn(attribute.second);
  for (Markup& child : node.children) substitute(child, placeholder, value);
}

// Repeats every element that has an `each` attribute. The first list gives the count; shorter ones start over.
void expandRepeats(Markup& parent) {
  std::vector<Markup> expanded;
  for (Markup& child : parent.children) {
    const auto each = child.take("each");
    if (!each) {
      expanded.push_back(std::move(child));
      continue;
    }
    std::vector<Markup> copies;
    for (const std::string& variable : splitAt(*each, ';')) {
      const size_t equals = variable.find('=');
      const auto values = valuesOf(variable.substr(equals + 1));
      if (equals == std::string::npos || values.empty()) throw std::runtime_error("bad each=\"" + *each + "\"");
      if (copies.empty()) copies.assign(values.size(), child);
      // "n=1..4; c=red,blue" makes four copies with red, blue, red, blue. Values beyond the first
      // list's count go unused.
      for (size_t i = 0; i < copies.size(); ++i) {
        substitute(copies[i], "{" + variable.substr(0, equals) + "}", values[i % values.size()]);
      }
    }
    expanded.insert(expanded.end(), copies.begin(), copies.end());
  }
  parent.children = std::move(expanded);
  // Comes after the substitution, so an inner `each` can use the outer variables in its own lists.
  for (Markup& child : parent.children) expandRepeats(child);
}

// The end of the run of letters, digits and `extra` characters that starts at `from`.
size_t endOfName(const std::string& text, size_t from, std::string_view extra) {
  while (from < text.size() && (g_ascii_isalnum(text[from]) || extra.find(text[from]) != std::string::npos)) ++from;
  return from;
}

// What frames may refer to: elements by id, named colours and style sheets.
class Definitions {
 public:
  // Only direct children of the root or of a defs element are entered by id. A later element or
  // colour replaces one of the same name, while styles add up.
  void addFrom(const Markup& root) {
    for (const Markup& child : root.children) {
      if (child.tag == "defs") {
        addFrom(child);
      } else if (child.tag == "style") {
        styles_ += child.str();
      } else if (child.tag == "colors") {
        for (const auto& [name, hex] : child.attributes) colors_[name] = std::stoi(hex.substr(1), nullptr, 16);
      } else if (const auto id = child.attribute("id"); id && child.tag != "frame") {
        elements_[*id] = child.str();
      }
    }
  }

  // The body with just the definitions that it uses, so that a change to another one does not bake it again.
  std::string complete(const std::string& body) const {
    std::string text = styles_ + body + "<defs>";
    std::set<std::string> added;
    // The text grows while it is scanned, so a definition that refers to others pulls those in
    // too. The set admits each id once, which also ends circular references. A hex colour such as
    // #ffcc00 is looked up like an id and passed over if no element has it.
    for (size_t at = 0; (at = text.find('#', at)) != std::string::npos;) {
      ++at;
      const std::string id = text.substr(at, endOfName(text, at, "_-.") - at);
      if (const auto found = elements_.find(id); found != elements_.end() && added.insert(id).second) {
        text += found->second;
      }
    }
    return withColors(text + "</defs>");
  }

 private:
  // $name, $name+30 (30% lighter) and $name-30 (30% darker). A dollar sign before anything but a letter is text.
  std::string withColors(std::string text) const {
    for (size_t at = 0; (at = text.find('$', at)) != std::string::npos; ++at) {
      if (!g_ascii_isalpha(text[at + 1])) continue;
      // The minus sign is not part of a name here, or $wood-30 would be looked up as a whole.
      size_t end = endOfName(text, at + 1, "_");
      const std::string name = text.substr(at + 1, end - at - 1);
      if (!colors_.contains(name)) throw std::runtime_error("there is no colour $" + name);
      Rgba color = colors_.at(name);
      if ((text[end] == '+' || text[end] == '-') && g_ascii_isdigit(text[end + 1])) {
        size_t length = 0;
        // Takes the sign and up to three digits. For $wood-30 the change is -0.3 and the length 3,
        // so the suffix is replaced along with the name.
        const float change = static_cast<float>(std::stoi(text.substr(end, 4), &length)) / 100;
        color = change > 0 ? color.lighter(change) : color.darker(-change);
        end += length;
      }
      const auto byte = [](float channel) { return std::lround(channel * 255); };
      text.replace(at, end - at, fmt::format("#{:02x}{:02x}{:02x}", byte(color.r), byte(color.g), byte(color.b)));
    }
    return text;
  }

  std::map<std::string, std::string> elements_;
  std::map<std::string, int> colors_;
  std::string styles_;
};

void renderSvg(const std::string& document, Canvas& canvas) {
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()), document.size(), &error);
  // Loading and rendering report through the same error. The handle is released before the throw,
  // and the message is copied first because the error owns it.
  if (handle) {
    const RsvgRectangle viewport{0, 0, canvas.width(), canvas.height()};
    rsvg_handle_render_document(handle, canvas, &viewport, &error);
    g_object_unref(handle);
  }
  if (error) {
    const std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error(message);
  }
}

void addFrame(Catalog& catalog, Markup frame, const Markup& root, const Definitions& definitions) {
  const auto own = [&](const char* name) {
    const auto value = frame.take(name);
    return value ? value : root.attribute(name);
  };
  const auto picture = frame.take("picture");
  // An overlay of a large picture that covers little of it, cut down to what it covers.
  const bool trimmed = frame.take("trim") == "yes";
  const auto names = picture ? fs::path(*picture).filename().string() : frame.take("name");
  // A picture gives both: "ui/map/rock.png" has the name "rock.png" and the sheet "ui/map/rock".
  const auto sheets = picture ? fs::path(*picture).replace_extension().string() : own("sheet");
  const double scale = std::stod(own("scale").value_or("2"));
  double width = 0, height = 0;
  std::istringstream(own("size").value_or("")) >> width >> height;
  if (!names || !sheets || width <= 0 || height <= 0) {
    throw std::runtime_error("the frame \"" + names.value_or("") + "\" needs a name, a sheet and a size");
  }
  const std::string view = own("view").value_or(fmt::format("0 0 {} {}", width, height));

  // SVG has no frame element. As a group, the content is drawn, and the attributes still on it
  // apply to all of it.
  frame.tag = "g";
  const std::string document = fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}" viewBox="{}" stroke-linejoin="round" )"
      R"(stroke-linecap="round" font-family="Noto Sans CJK SC" font-weight="bold" )"
      R"(color-interpolation-filters="sRGB">{}</svg>)",
      width, height, view, definitions.complete(frame.str()));
  // The digest is of the finished text, so it changes with the size, the view, a used definition
  // or a colour's value.
  catalog.setOrigin(digestOf(document));
  for (const std::string& sheet : splitAt(*sheets, '|')) {
    for (const std::string& name : splitAt(*names, '|')) {
      // Each name goes on each sheet, so two of both make four drawings. A drawing holds its own
      // copy of the document, which is local to this function.
      const SheetRecipe recipe = catalog.sheet(sheet, scale);
      (trimmed ? recipe : recipe.untrimmed()).draw(name, width, height, [document](Canvas& canvas) {
        renderSvg(document, canvas);
      });
    }
  }
}

void forEachSvg(const fs::path& folder, const std::function<void(const Markup&)>& use) {
  for (const fs::path& file : filesBelow(folder, ".svg")) {
    // The try also covers the callback, so errors in single frames get the path too.
    try {
      Markup root = parseMarkup(readBytes(file));
      expandRepeats(root);
      use(root);
    } catch (const std::exception& error) {
      throw std::runtime_error(file.string() + ": " + error.what());
    }
  }
}

}  // namespace

void addSvgFrames(Catalog& catalog, const fs::path& folder) {
  Definitions shared;
  forEachSvg(folder / "shared", [&](const Markup& root) { shared.addFrom(root); });
  forEachSvg(folder, [&](const Markup& root) {
    // A copy for each file, so its definitions override the shared ones for itself alone.
    Definitions definitions = shared;
    definitions.addFrom(root);
    for (const Markup& child : root.children) {
      if (child.tag == "frame") addFrame(catalog, child, root, definitions);
    }
  });
}

}  // namespace stockade::art
