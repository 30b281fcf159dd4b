/*
 * Reads runs of steps and the number patterns inside them. `readSteps` takes each run through
 * `readRun`, where `readLooks` makes the steps and the timing, loop and sound are then laid over
 * them; it joins the runs and checks the loop targets last. `readDescriptorFiles` feeds whole
 * folders to the effect and model readers.
 */
#include "config/descriptors/step.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>

#include "config/descriptors/step_reading.h"
#include "config/reading/data_files.h"
#include "foundation/constants/world.h"

namespace stockade {
namespace {

// In the order of StepKind: `kindNamed` and `nameOf` convert between word and kind by position, so
// the two lists must change together.
constexpr std::array<std::string_view, 6> kKindNames{"frame", "frame2", "delay", "shake", "color", "hide"};
constexpr int kLongestRange = 1000;

// The digits must fill the whole view: "", "12a", "-3" and a number too large for an int all
// throw.
int wholeNumber(std::string_view digits) {
  int value = 0;
  const char* last = digits.data() + digits.size();
  const auto [end, error] = std::from_chars(digits.data(), last, value);
  if (error != std::errc() || end != last || value < 0) throw DataError(fmt::format("\"{}\" is no number", digits));
  return value;
}

StepKind kindNamed(std::string_view name) {
  const auto found = std::ranges::find(kKindNames, name);
  // An unknown word gives a step that only waits, not an error.
  return found == kKindNames.end() ? StepKind::Delay : static_cast<StepKind>(found - kKindNames.begin());
}

StepTint readTint(Fields& in) {
  std::vector<int> rgb;
  in.need("rgb", rgb);
  if (rgb.size() != 3) throw DataError("rgb: expected three channels");
  // Channels are read as int so that they can be clamped: 300 becomes 255 and -5 becomes 0.
  const auto channel = [&](std::size_t i) { return static_cast<std::uint8_t>(std::clamp(rgb[i], 0, 255)); };
  return {channel(0), channel(1), channel(2)};
}

// One step for each picture of the run, or the one step of a kind that shows none.
StepList readLooks(Fields& in, const config::PictureRule& pictures) {
  std::string type = "frame";
  in.maybe("type", type);
  AnimationStep step;
  step.kind = kindNamed(type);
  if (step.kind == StepKind::Color) step.tint = readTint(in);
  if (step.kind == StepKind::Frame2) {
    in.need("filename2", step.filename2).need("posx", step.secondAt.x).need("posy", step.secondAt.y);
  }
  if (step.kind != StepKind::Frame && step.kind != StepKind::Frame2) return {step};

  const Json* pattern = in.take("frames");
  if (!pattern && !pictures) throw DataError("frames: missing");
  StepList steps;
  // "frames" wins over the picture rule. The rule is then not called, so a "pictures" member
  // beside it stays unread and `readRun` refuses the run.
  for (std::string& name : pattern ? expandFrames(decoded<std::string>(*pattern)) : pictures(in)) {
    // Each step starts as a copy of the first, so a Frame2 run repeats its second picture and
    // position in every step.
    steps.emplace_back(step).filename = std::move(name);
  }
  return steps;
}

// One number holds for every step of the run; a list must have exactly one time for each step.
void readKeepTimes(const Json& times, StepList& steps) {
  const bool each = times.kind == Json::Kind::List;
  if (each && times.children.size() != steps.size()) times.reject(fmt::format("{} times", steps.size()));
  for (std::size_t i = 0; i < steps.size(); ++i) steps[i].keepTime = decoded<double>(each ? times.children[i] : times);
}

StepList readRun(const Json& run, const config::PictureRule& pictures) {
  Fields in(run);
  StepList steps = readLooks(in, pictures);
  if (const Json* times = in.take("keep_time")) within("keep_time", [&] { readKeepTimes(*times, steps); });
  // The loop belongs to the run's last step. `back()` needs a run of at least one step, so a
  // picture rule must give at least one name.
  in.maybe("loop_index", steps.back().loopIndex).maybe("loop_cnt", steps.back().loopCount);

  // Counted from 1, so the sound falls on the run's first step unless the data says otherwise.
  int soundAt = 1;
  in.maybe("sound_at", soundAt);
  if (soundAt < 1 || soundAt > std::ssize(steps)) throw DataError("sound_at: outside the run");
  in.maybe("sound_effect_id", steps[static_cast<std::size_t>(soundAt - 1)].soundId);
  in.rejectUnread();
  return steps;
}

}  // namespace

std::string_view nameOf(StepKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

// The floor plus one gives even a keep time of 0, or a missing one, a single tick.
int AnimationStep::ticks() const {
  // In double precision: 10.12 s must come to 253 ticks, where float would give 254.
  return static_cast<int>(std::floor(keepTime.value_or(0) * ONE_SECOND_FRAMES)) + 1;
}

std::vector<std::string> expandFrames(std::string_view pattern) {
  const std::size_t open = pattern.find('{');
  if (open == std::string_view::npos) return {std::string(pattern)};
  const std::size_t close = pattern.find('}', open);
  if (close == std::string_view::npos) throw DataError(fmt::format("\"{}\" has no closing brace", pattern));

  const std::string_view ranges = pattern.substr(open + 1, close - open - 1);
  // The first number sets the padding for all: "{008..010}" gives 008, 009, 010, while "{8..10}"
  // gives 8, 9, 10. Without a dot or comma the whole text is that number.
  const std::size_t digits = std::min(ranges.find_first_of(".,"), ranges.size());
  std::vector<std::string> names;
  for (const int number : config::expandNumbers(ranges)) {
    names.push_back(fmt::format("{}{:0{}}{}", pattern.substr(0, open), number, digits, pattern.substr(close + 1)));
  }
  return names;
}

namespace config {

std::vector<int> expandNumbers(std::string_view ranges) {
  std::vector<int> numbers;
  // With `<=`, the empty piece after a trailing comma is still visited and refused, as is an empty
  // text. The result therefore has at least one number.
  for (std::size_t start = 0; start <= ranges.size();) {
    const std::string_view range = ranges.substr(start, ranges.find(',', start) - start);
    start += range.size() + 1;

    const std::size_t dots = range.find("..");
    const int first = wholeNumber(range.substr(0, dots));
    // "4" has a span of 0 and "1..6" one of 5; "3..1" comes to -2 and is refused. Neither end is
    // negative, so the subtraction cannot overflow.
    const int span = dots == std::string_view::npos ? 0 : wholeNumber(range.substr(dots + 2)) - first;
    if (span < 0 || span > kLongestRange) throw DataError(fmt::format("\"{}\" is no range", range));
    for (int i = 0; i <= span; ++i) numbers.push_back(first + i);
  }
  return numbers;
}

StepList readSteps(const Json& runs, const PictureRule& pictures) {
  StepList steps;
  if (runs.kind == Json::Kind::List) {
    for (const Json& run : runs.children) std::ranges::move(readRun(run, pictures), std::back_inserter(steps));
  } else {
    steps = readRun(runs, pictures);
  }

  if (steps.empty()) runs.reject("at least one step");
  // Checked on the joined list, because a loop index counts across runs: with runs of 3 and 2
  // steps, 4 is the first step of the second run.
  for (const AnimationStep& step : steps) {
    const int target = step.loopIndex.value_or(1);
    if (target < 1 || target > std::ssize(steps)) throw DataError("loop_index: no such step");
  }
  return steps;
}

void readDescriptorFiles(std::string_view folder, const std::function<void(const Json&)>& read) {
  std::set<std::string> names;
  for (const std::string& path : listDataFiles(folder)) {
    // Lives for one pass of the loop, so `read` must copy what it wants to keep.
    const Json file = readDataFile(path);
    within(path, [&] {
      for (const Json& descriptor : file.members()) {
        if (!names.insert(descriptor.key).second) throw DataError(descriptor.key + ": also in another file");
        within(descriptor.key, [&] { read(descriptor); });
      }
    });
  }
}

// The result is a view into the argument and lasts no longer than its text.
std::string_view bareDescriptorName(std::string_view nameOrKey) {
  const std::size_t slash = nameOrKey.rfind('/');
  return slash == std::string_view::npos ? nameOrKey : nameOrKey.substr(slash + 1);
}

}  // namespace config
}  // namespace stockade
