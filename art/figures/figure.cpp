/*
 * Expands a list of figures into one catalog entry for each picture to be painted. addFigures
 * reads the descriptors once and merges each model with the one it is like; addModel then walks
 * actions and facings, skips those without pictures of their own and adds a painting job for the
 * rest. A job carries copies of figure, rank and cue, so it can run after the lists are gone. It
 * calls paintFigure, which sculpts a fresh model and sets the camera on it.
 */
#include "figures/figure.h"

#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "solid/painter.h"

namespace stockade::art {
namespace {

using nlohmann::json;

constexpr float kGroundBelowCentre = 7;
// Off the true facings: a blow to the lower left is then less foreshortened, and a profile shows some of the face.
const std::map<int, float> kFacingTurns{{180, 7}, {225, -14}, {270, -6}};

const std::map<std::string, Action> kActions{{"wait", Action::Wait},
                                             {"move", Action::Move},
                                             {"attack", Action::Attack},
                                             {"skill_atk", Action::Skill},
                                             {"win", Action::Win},
                                             {"rest", Action::Rest},
                                             {"eating_food_1", Action::EatMeat},
                                             {"eating_food_2", Action::EatBread},
                                             {"eating_food_3", Action::EatDrumstick}};

json readDescriptors(const Catalog& catalog) {
  json all = json::object();
  for (const char* file : {"folk", "heroes", "troops"}) {
    // When two files hold the same model, the later one in this list wins.
    all.update(json::parse(catalog.readNames(fmt::format("data/models/{}.json", file))));
  }
  return all;
}

// With the members of the model that it is like.
json resolved(const json& descriptors, const std::string& model) {
  const json& own = descriptors.at(model);
  json whole = own.contains("like") ? resolved(descriptors, own["like"]) : json::object();
  // Applied last, so the model's own members replace inherited ones. Members are replaced whole: a
  // nested object is not merged with the inherited one. A chain of likes has to end at a model
  // without one.
  whole.update(own);
  return whole;
}

// Of an action's first run, such as "1..6,1". Later runs only borrow pictures.
int pictureCount(const json& run) {
  const std::string numbers = run.at("pictures");
  const size_t dots = numbers.find("..");
  // For "1..6,1" the text after the dots is "6,1", and stoi stops at the comma and gives 6.
  // Without dots the first number itself is the count.
  return std::stoi(dots == std::string::npos ? numbers : numbers.substr(dots + 2));
}

void addModel(Catalog& catalog, const Figure& figure, int rank, const json& descriptor) {
  const std::string file = descriptor.at("plist").at(0);
  const SheetRecipe sheet = catalog.sheet(file.substr(0, file.rfind('.')), figure.scale).apart(figure.models[rank]);
  for (const auto& [name, action] : kActions) {
    for (const int facing : {180, 225, 270}) {
      const std::string ownKey = fmt::format("{}_{}", name, facing);
      // A run for this one facing goes before the run shared by all facings; with neither, the
      // result is null and the action is skipped.
      const json runs = descriptor.value(ownKey, descriptor.value(name, json()));
      const json run = runs.is_array() ? runs[0] : runs;
      // A shared run with "drawn" set to 225 is painted at 225 only; without that member, each
      // facing is painted.
      if (run.is_null() || run.value("drawn", facing) != facing) continue;
      const int count = pictureCount(run);
      // The count shapes the poses, so the pictures are made anew when it changes.
      const std::string origin = catalog.origin();
      catalog.setOrigin(fmt::format("{} of {}", origin, count));
      for (int picture = 1; picture <= count; ++picture) {
        sheet.add(numbered(fmt::format("{}/{}/{}_", figure.models[rank], name, facing), picture),
                  [figure, rank, cue = Cue{action, picture, count, facing}] { return paintFigure(figure, rank, cue); });
      }
      // The next run builds on the origin it finds, so without this the counts would pile up, as
      // in "of 6 of 4".
      catalog.setOrigin(origin);
    }
  }
}

}  // namespace

void addFigures(Catalog& catalog, const std::vector<Figure>& figures) {
  const json descriptors = readDescriptors(catalog);
  for (const Figure& figure : figures) {
    for (int rank = 0; rank < std::ssize(figure.models); ++rank) {
      addModel(catalog, figure, rank, resolved(descriptors, figure.models[rank]));
    }
  }
}

Bitmap paintFigure(const Figure& figure, int rank, const Cue& cue) {
  const Model model;
  figure.sculpt(model.turn(kFacingTurns.at(cue.facing)), rank, cue);
  Camera camera = Camera::figure({figure.frame, figure.frame}, cue.facing);
  // Raises the aim above the feet by the height that appears as 7 on the picture. An upright
  // length is shortened by the cosine of the camera's pitch, hence the division: with a unit of
  // 100 and a cosine of 0.5, the focus is at 0.14.
  camera.focus.z = kGroundBelowCentre / (camera.unit * cosDeg(camera.pitch));
  return paint(model, camera, {.scale = figure.scale});
}

}  // namespace stockade::art
