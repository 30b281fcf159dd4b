#include "session/account/random_name.h"

#include <vector>

#include "config/tables/chatter.h"
#include "foundation/keyword_filter.h"
#include "foundation/random.h"
#include "foundation/text_tools.h"

namespace stockade {
namespace {

const std::string& anyOf(const std::vector<std::string>& parts) {
  return parts[sharedRandom().between(1, static_cast<int>(parts.size())) - 1];
}

const std::string& anyFirstName(int sex) {
  const NameParts& parts = config::name_config();
  return anyOf(sex == SEX_MALE ? parts.firstNameForMan : parts.firstNameForWoman);
}

}  // namespace

std::string randomGainName(int sex) {
  const bool hasThreeParts = sharedRandom().between(2, 3) == 3;
  // Lists with nothing short enough still give a name in the end.
  int triesToFit = 200;
  std::string name;
  do {
    name = anyOf(config::name_config().lastname);
    name += anyFirstName(sex);
    if (hasThreeParts) name += anyFirstName(sharedRandom().between(SEX_MALE, SEX_FEMALE));
  } while (tools::compareAndfilte(name).masked ||
           (std::ssize(tools::utf8Characters(name)) > kLongestPlayerName && --triesToFit > 0));
  return name;
}

}  // namespace stockade
