// Reads the runs of steps that effect and model descriptors are both written in.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/descriptors/step.h"
#include "config/reading/fields.h"

namespace stockade::config {

// Gives the pictures of a run that has no "frames".
using PictureRule = std::function<std::vector<std::string>(Fields& run)>;

// `runs` is one run or a list of them.
StepList readSteps(const Json& runs, const PictureRule& pictures = {});

// The numbers of "1..6,1".
std::vector<int> expandNumbers(std::string_view ranges);

// Calls `read` for every member of every file in `folder`, and refuses a name that comes twice.
void readDescriptorFiles(std::string_view folder, const std::function<void(const Json& descriptor)>& read);

// Descriptors are asked for by their bare name or by a key that ends in "/" and that name.
std::string_view bareDescriptorName(std::string_view nameOrKey);

}  // namespace stockade::config
