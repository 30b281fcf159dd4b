/*
 * Asks the version service for updates, downloads and unpacks them, and remembers the last server.
 * An update passes through fixed steps: `check` stores the offer, `download` schedules it, `poll`
 * sends the request, `finishDownload` verifies and unpacks, and `update_version` records the
 * version. The constructor of a later run then finds the record and puts that folder in force.
 * Results go to callback slots, which may be empty.
 */
#include "platform/services/version2.h"

#include <vector>

#include "foundation/diagnostics/log.h"
#include "foundation/listener.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "platform/device/digest.h"
#include "platform/device/window_services.h"
#include "platform/net/http.h"
#include "platform/services/update_package.h"
#include "platform/storage/key_value_store.h"

namespace stockade {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kVersionKey = "version.data";
constexpr std::string_view kLastServerKey = "version.lastServer";
constexpr int kMaxPackageBytes = 256 << 20;
constexpr int kPackageTimeoutSeconds = 30 * 60;
constexpr std::size_t kSha256Digits = 64;

// The slot is copied, since its function may register another.
template <class Slot, class... Args>
void callSlot(Slot slot, const Args&... args) {
  if (slot) slot(args...);
}

std::string fileNameOf(int version) { return fmt::format("update_{}", version); }

}  // namespace

Version2::Version2(KeyValueStore& state, fs::path updates, int dataVersion)
    : state_(state), updates_(std::move(updates)), version_(dataVersion) {
  std::error_code error;
  const auto recorded = toInteger(state_.get(kVersionKey).value_or(""));
  // An empty record compares as smaller than any version. With data version 5 and record 7, folder
  // 7 is put in force if it exists; once the data itself is at 8, the record is ignored and the
  // folder removed below.
  if (recorded > version_ && fs::is_directory(folderOf(*recorded), error)) {
    version_ = *recorded;
    updateInForce_ = folderOf(version_);
  }
  // The rest was overtaken, or never put in force.
  for (const auto& entry : std::vector(fs::directory_iterator(updates_, error), fs::directory_iterator())) {
    // The vector holds the whole listing before the first removal, since deleting under a running
    // directory_iterator may change what it finds. With no update in force, everything goes.
    if (entry.path() != updateInForce_) fs::remove_all(entry.path(), error);
  }
}

void Version2::check(int gameId, const std::string& key, const std::string& url, int serverType) {
  http().send({.url = signedUrl(url, gameId, key, serverType)}, [this](const HttpResponse& response) {
    const auto offer = parseOffer(response);
    // A failed check keeps the earlier offer, though the slot is told of the failure with empty
    // values.
    if (offer) offer_ = offer;
    const Offer told = offer.value_or(Offer{});
    callSlot(onCheck_, offer.has_value(), told.version, told.url, told.size);
  });
}

void Version2::getservers(int gameId, const std::string& key, const std::string& url, int serverType) {
  requestText(signedUrl(url, gameId, key, serverType), onServers_);
}

void Version2::getDayRewardList(int gameId, const std::string& key, const std::string& url) {
  requestText(signedUrl(url, gameId, key, 0), onDayRewards_);
}

// Accepts the offer's address or its name, such as "update_7", which is what the download slot is
// told. Returns true without a new attempt when a download is already waiting or running.
bool Version2::download(const std::string& url) {
  if (!offer_ || offer_->url.empty() || offer_->version <= version_) return false;
  if (url != offer_->url && url != fileNameOf(offer_->version)) return false;
  if (download_) return true;
  if (attempts_ == kMaxDownloadAttempts) return false;

  // The attempts wait 0, 1, 3, 7 ... seconds, up to kMaxDownloadAttempts. The count is not reset
  // for a new offer.
  const int waitSeconds = (1 << attempts_++) - 1;
  // Holds a copy of the offer, so a later check cannot change what this download is verified
  // against.
  download_ = {*offer_, gameClock().steadySeconds() + waitSeconds};
  // Sends the first attempt at once, as its wait is zero.
  poll();
  return true;
}

void Version2::poll() {
  if (!download_ || !download_->startAt || *download_->startAt > gameClock().steadySeconds()) return;
  // Marks the request as sent, or the next poll would send it again. `download_` itself stays set
  // until the answer comes.
  download_->startAt.reset();
  http().send({.url = download_->offer.url,
               .maxBytes = static_cast<std::size_t>(download_->offer.size),
               .timeoutSeconds = kPackageTimeoutSeconds,
               .onProgress = [this](std::size_t bytes) { callSlot(onProgress_, bytes); }},
              [this](const HttpResponse& response) { finishDownload(response); });
}

void Version2::finishDownload(const HttpResponse& response) {
  // Cleared before the slot is called, so that the slot may start the next attempt.
  const Offer offer = std::exchange(download_, std::nullopt)->offer;
  const std::string digest = response.ok() ? sha256Hex(response.body) : "";
  if (response.ok() && digest != offer.sha256) cclog("the update is refused: its digest is wrong");
  // Unpacks only after the digest matches. A failed answer has an empty digest, which cannot equal
  // the offer's 64 digits.
  const bool success = digest == offer.sha256 && unpackUpdate(response.body, folderOf(offer.version));
  if (success) downloadedVersion_ = offer.version;
  callSlot(onDownload_, success, fileNameOf(offer.version), digest);
}

// Ignores any version but the one last unpacked in this run.
void Version2::update_version(int version) {
  if (version != downloadedVersion_) return;
  version_ = version;
  state_.set(kVersionKey, std::to_string(version));
  // Flushed at once, because without the record the next start would delete the unpacked folder.
  state_.flush();
}

int Version2::get_last_server() const { return toInteger(state_.get(kLastServerKey).value_or("")).value_or(kNoServer); }

void Version2::update_last_server(int serverId) { state_.set(kLastServerKey, std::to_string(serverId)); }

bool Version2::openWebView(const std::string& url, double width, double height, double x, double y) {
  webView_ = WebView{.url = url, .width = width, .height = height, .x = x, .y = y};
  return Listeners<WindowServices>::ask(false, &WindowServices::openUrl, url);
}

void Version2::commitbug(const std::string& url) { http().send({.url = url}, {}); }

void Version2::upload(const std::string& url, const std::string& path, TransferCallback done) {
  uploadFile(url, path, [path, done](bool ok) { callSlot(done, ok, path); });
}

void Version2::downloadVoice(const std::string& url, const std::string& path, TransferCallback done) {
  // Progress goes to the same slot as that of an update package. On failure the path told is
  // empty.
  downloadFile(
      url, path, [path, done](bool ok) { callSlot(done, ok, ok ? path : std::string()); },
      [this](std::size_t bytes) { callSlot(onProgress_, bytes); });
}

// The lines are version, address, size and digest. A version alone is a valid offer without a
// package, which `download` refuses; two or three lines are no offer, and lines after the fourth
// are ignored.
std::optional<Version2::Offer> Version2::parseOffer(const HttpResponse& response) {
  const auto lines = tools::split(trimmed(response.body), "\n");
  const auto version = toInteger(lines[0]);
  if (!response.ok() || !version) return std::nullopt;
  if (lines.size() == 1) return Offer{.version = *version};
  if (lines.size() < 4) return std::nullopt;

  const Offer offer{*version, std::string(trimmed(lines[1])), toInteger(lines[2]).value_or(0),
                    std::string(trimmed(lines[3]))};
  // An unreadable size has become 0 and fails here. The bounds also let `poll` turn the size into
  // an unsigned limit without wrapping.
  if (offer.size <= 0 || offer.size > kMaxPackageBytes || offer.sha256.size() != kSha256Digits) return std::nullopt;
  return offer;
}

std::string Version2::signedUrl(const std::string& url, int gameId, const std::string& key, int serverType) const {
  // Read once, so that the address and its signature carry the same time.
  const std::int64_t time = gameClock().now();
  return fmt::format("{}{}gameId={}&type={}&channel={}&version={}&time={}&sig={}", url,
                     url.find('?') == std::string::npos ? '?' : '&', gameId, serverType, CUR_GAME_PLATFORM, version_,
                     time, versionServiceSignature(gameId, time, key));
}

void Version2::requestText(const std::string& url, const TextCallback& slot) {
  // Holds a reference to the slot, so it must outlive the request; both callers pass members. A
  // slot replaced meanwhile gets the answer in its new form.
  http().send({.url = url}, [&slot](const HttpResponse& response) {
    callSlot(slot, response.ok(), response.ok() ? response.body : std::string());
  });
}

fs::path Version2::folderOf(int version) const { return updates_ / std::to_string(version); }

}  // namespace stockade
