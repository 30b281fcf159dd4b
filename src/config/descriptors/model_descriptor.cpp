/*
 * Builds each model's step lists from its JSON, one list for each action and facing. `ModelReader`
 * keeps the raw JSON beside the finished models, because a model that is "like" another replays
 * the other's members under its own name. Lookups go by bare name, as they do for effects.
 */
#include "config/descriptors/model_descriptor.h"

#include <algorithm>
#include <array>

#include "config/descriptors/step_reading.h"
#include "config/reading/data_files.h"

namespace stockade::config {
namespace {

constexpr std::array kFacings{180, 225, 270};

// Keeps what it has read, since a model may be "like" an earlier one.
class ModelReader {
 public:
  void read(const Json& json) {
    ModelDescriptor model;
    apply(json, json.key, model);
    // Tested after `apply`, so the first list may also come from the "like" model.
    if (!model.lists.contains(ModelDescriptor::kFirstList)) throw DataError("has no list to start on");
    models_[json.key] = std::move(model);
    // Stored only once the model is read, so a model cannot be "like" itself and the recursion in
    // `apply` ends.
    written_[json.key] = json;
  }

  ModelDescriptors take() { return std::move(models_); }

 private:
  void apply(const Json& json, const std::string& name, ModelDescriptor& model) const {
    if (const Json* like = json.find("like")) {
      const auto earlier = written_.find(decoded<std::string>(*like));
      if (earlier == written_.end()) like->reject("an earlier model");
      // The earlier members go first, so that this model's own lists replace them. `name` stays
      // the new model's: if b is "like" a, a's run of "move" pictures gives b/move/180_0001.png.
      apply(earlier->second, name, model);
    }
    for (const Json& member : json.members()) {
      within(member.key, [&] {
        if (member.key == "plist") {
          decode(member, model.plist);
        } else if (member.key != "like" && member.key != "note") {
          addLists(member, name, model);
        }
      });
    }
  }

  // The member "move" gives a list for every facing; "rest_180" gives just that one.
  static void addLists(const Json& runs, const std::string& name, ModelDescriptor& model) {
    const auto suffix = [](int facing) { return fmt::format("_{}", facing); };
    const auto only = std::ranges::find_if(kFacings, [&](int facing) { return runs.key.ends_with(suffix(facing)); });
    const std::string action = only == kFacings.end() ? runs.key : runs.key.substr(0, runs.key.rfind('_'));
    // "move" and "move_225" both write the list "move_225"; the one applied later wins.
    for (const int facing : kFacings) {
      if (only != kFacings.end() && facing != *only) continue;
      // Read anew for each facing, because the picture names contain it.
      StepList steps = readSteps(runs, [&](Fields& run) { return pictures(run, name, action, facing); });
      if (steps.front().kind != StepKind::Frame) throw DataError("does not begin with a picture");
      model.lists[action + suffix(facing)] = std::move(steps);
    }
  }

  // `action` and `facing` are copies, so "of" and "drawn" change only this run's picture names and
  // not the key of the list. In "move_225", "of" wait and "drawn" 180 with picture 7 give
  // wait/180_0007.png under the model's name.
  static std::vector<std::string> pictures(Fields& run, const std::string& model, std::string action, int facing) {
    std::vector<int> numbers;
    run.need("pictures", numbers, expandNumbers).maybe("of", action).maybe("drawn", facing);
    std::vector<std::string> names;
    for (const int number : numbers) names.push_back(fmt::format("{}/{}/{}_{:04}.png", model, action, facing, number));
    return names;
  }

  std::map<std::string, Json> written_;
  ModelDescriptors models_;
};

}  // namespace

ModelDescriptors readModelDescriptors(const Json& file) {
  ModelReader reader;
  for (const Json& model : file.members()) within(model.key, [&] { reader.read(model); });
  return reader.take();
}

const ModelDescriptors& modelDescriptors() {
  return cached([] {
    ModelReader reader;
    readDescriptorFiles("models", [&](const Json& model) { reader.read(model); });
    return reader.take();
  });
}

const ModelDescriptor& modelDescriptor(std::string_view name) {
  const auto& models = modelDescriptors();
  const auto found = models.find(bareDescriptorName(name));
  require(found != models.end(), "no model descriptor {}", name);
  return found->second;
}

}  // namespace stockade::config
