#include "server/http/uploads.h"

#include <regex>
#include <string>

#include "foundation/text/text_tools.h"

namespace stockade::server {
namespace {

std::optional<int> idIn(std::string_view name, const std::regex& form) {
  std::match_results<std::string_view::const_iterator> parts;
  if (!std::regex_match(name.begin(), name.end(), parts, form)) return std::nullopt;
  return toInteger(std::string_view(parts[1].first, parts[1].second));
}

}  // namespace

std::optional<int> ownerOfPhoto(std::string_view name) {
  // Platform, server, player, size.
  static const std::regex form(
      R"((?:AndroidPlayerImage|IOSPlayerPhotoImage)_\d{1,9}_(\d{1,9})_(?:small|big)\.(?:jpg|png))");
  return idIn(name, form);
}

std::optional<int> ownerOfVoice(std::string_view name) {
  // Server, channel, player, local time of the recording's start; one player's phone names the file's kind.
  static const std::regex form(R"(vemkVoiceChat_\d{1,9}_\d{1,9}_(\d{1,9})_\d{14}(?:\.[A-Za-z0-9]{1,8})?)");
  return idIn(name, form);
}

void UploadQuota::Spent::forgetBefore(double time) {
  while (!uploads.empty() && uploads.front().first <= time) {
    bytes -= uploads.front().second;
    uploads.pop_front();
  }
}

bool UploadQuota::Spent::fits(std::size_t more, int mostFiles, std::size_t mostBytes) const {
  return static_cast<int>(uploads.size()) < mostFiles && more <= mostBytes - std::min(bytes, mostBytes);
}

void UploadQuota::Spent::add(std::size_t more, double now) {
  uploads.emplace_back(now, more);
  bytes += more;
}

void UploadQuota::forgetBefore(double time) {
  all_.forgetBefore(time);
  for (auto entry = byPlayer_.begin(); entry != byPlayer_.end();) {
    entry->second.forgetBefore(time);
    entry = entry->second.uploads.empty() ? byPlayer_.erase(entry) : std::next(entry);
  }
}

bool UploadQuota::fits(int player, std::size_t bytes, double now) {
  forgetBefore(now - kWindow);
  static const Spent kNothing;
  const auto own = byPlayer_.find(player);
  return (own == byPlayer_.end() ? kNothing : own->second).fits(bytes, kFilesPerPlayer, kBytesPerPlayer) &&
         all_.fits(bytes, kFilesOfAll, kBytesOfAll);
}

bool UploadQuota::take(int player, std::size_t bytes, double now) {
  if (!fits(player, bytes, now)) return false;
  byPlayer_[player].add(bytes, now);
  all_.add(bytes, now);
  return true;
}

}  // namespace stockade::server
