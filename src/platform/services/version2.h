// The client of the version service: server list, daily rewards, hot update and reports. docs/platform.md gives the
// protocol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/services/version_signature.h"

namespace stockade {

struct HttpResponse;
class KeyValueStore;

class Version2 {
 public:
  static constexpr int kClientTooOld = -1;
  static constexpr int kNoServer = -1;
  static constexpr int kMaxDownloadAttempts = 4;

  using CheckCallback = std::function<void(bool success, int version, const std::string& url, std::int64_t size)>;
  using DownloadCallback = std::function<void(bool success, const std::string& fileName, const std::string& digest)>;
  using ProgressCallback = std::function<void(std::size_t bytes)>;  // Received since the last call.
  using TextCallback = std::function<void(bool success, const std::string& text)>;
  using TransferCallback = std::function<void(bool success, const std::string& path)>;

  // Updates live in folders under `updates`. `dataVersion` is that of the data that came with the program.
  Version2(KeyValueStore& state, std::filesystem::path updates, int dataVersion);

  static Version2& getVersionInstance();

  // The five slots. A registration replaces the one before it, and one without a function clears the slot.
  void set_check_cbfun(CheckCallback callback = {}) { onCheck_ = std::move(callback); }
  void set_download_cbfun(DownloadCallback callback = {}) { onDownload_ = std::move(callback); }
  void set_progress_cbfun(ProgressCallback callback = {}) { onProgress_ = std::move(callback); }
  void set_server_cbfun(TextCallback callback = {}) { onServers_ = std::move(callback); }
  void set_dayreward_cbfun(TextCallback callback = {}) { onDayRewards_ = std::move(callback); }

  // Each is answered once, through its slot.
  void check(int gameId, const std::string& key, const std::string& url, int serverType);
  void getservers(int gameId, const std::string& key, const std::string& url, int serverType);
  void getDayRewardList(int gameId, const std::string& key, const std::string& url);

  // Fetches, verifies and unpacks the update that `check` offered; `url` is its address or the file name of a failed
  // attempt. Each retry waits longer. Returns false, and reports nothing, when there is no such update or the attempts
  // are used up: the game should then go on without it.
  [[nodiscard]] bool download(const std::string& url);
  // Puts a downloaded update in force from the next start on. Any other version is ignored.
  void update_version(int version);
  int get_version() const { return version_; }
  // The update in force for this run. Its data/ and res/ go in front of the ones that came with the program.
  const std::optional<std::filesystem::path>& updateFolder() const { return updateInForce_; }

  // Kept across runs.
  int get_last_server() const;
  void update_last_server(int serverId);

  // Requests the address and ignores the answer.
  void commitbug(const std::string& url);
  // Voice files, by full path. A failed download reports an empty path.
  void upload(const std::string& url, const std::string& path, TransferCallback done);
  void downloadVoice(const std::string& url, const std::string& path, TransferCallback done);

  // The web page that the service lays over the game on the phone that has it, with the size and place that the
  // caller gives. The desktop has no such view: it hands the page to the desktop's browser, and keeps the view's
  // account until it is removed; false when no browser took the page. At most one is open; a second removal does
  // nothing.
  struct WebView {
    std::string url;
    double width = 0;
    double height = 0;
    double x = 0;
    double y = 0;
  };
  bool openWebView(const std::string& url, double width, double height, double x, double y);
  void removeWebView() { webView_.reset(); }
  const std::optional<WebView>& webView() const { return webView_; }

  // Starts a retry that has come due.
  void poll();

 private:
  struct Offer {
    int version = 0;
    std::string url;
    std::int64_t size = 0;
    std::string sha256;
  };
  struct Download {
    Offer offer;
    std::optional<double> startAt;  // On the steady clock; absent once it runs.
  };

  static std::optional<Offer> parseOffer(const HttpResponse& response);
  std::string signedUrl(const std::string& url, int gameId, const std::string& key, int serverType) const;
  void requestText(const std::string& url, const TextCallback& slot);
  void finishDownload(const HttpResponse& response);
  std::filesystem::path folderOf(int version) const;

  KeyValueStore& state_;
  std::filesystem::path updates_;
  std::optional<std::filesystem::path> updateInForce_;
  int version_;
  std::optional<Offer> offer_;
  std::optional<Download> download_;
  std::optional<int> downloadedVersion_;
  int attempts_ = 0;
  std::optional<WebView> webView_;

  CheckCallback onCheck_;
  DownloadCallback onDownload_;
  ProgressCallback onProgress_;
  TextCallback onServers_;
  TextCallback onDayRewards_;
};

}  // namespace stockade
