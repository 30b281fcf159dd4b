#include "server/http/services.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

#include "config/tables/activities.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/file_names.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "platform/device/digest.h"
#include "platform/services/news_address.h"
#include "platform/services/version_signature.h"
#include "platform/storage/files.h"
#include "server/http/guarded_server.h"
#include "server/http/upload_owners.h"
#include "server/http/uploads.h"
#include "server/net/loopback_peers.h"

namespace stockade::server {
namespace {

namespace fs = std::filesystem;
using httplib::Request;
using httplib::Response;

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kThreads = 3;
constexpr std::size_t kLargestUpload = HttpServices::kLargestUpload;
constexpr std::size_t kLargestUpdate = 256 << 20;
constexpr std::size_t kLargestVoice = 64 << 10;  // Half a minute of speech takes 48 KiB.
constexpr std::size_t kLongestReport = 500;
constexpr int kStatusRecommended = 2;
// Seconds either way of the server's clock in which the time that signs an upload must lie.
constexpr double kKeyLasts = 5 * 60;
// The uploads' routes; `isUploadPath` names the same paths.
constexpr const char* kPhotoUploads = R"(/-?\d+/photo/upload)";
constexpr const char* kVoiceUploads = R"(/-?\d+/voice/upload)";
constexpr int kOk = 200, kBadRequest = 400, kForbidden = 403, kNotFound = 404, kTooLarge = 413, kTooMany = 429,
              kServerError = 500;

// What an upload brings and who sent it, as the library read it or as it was read in place.
struct UploadRequest {
  std::string_view time;
  std::string_view key;
  std::string_view name;
  std::string_view body;
  std::optional<LoopbackEnds> ends;  // Absent where the addresses name no connection.
  int putOff = 0;                    // How often it was put off where it was read, waiting for a look of its owner's.
};

// Where an upload's file goes and whose it is, by its kind.
struct UploadKind {
  const char* folder;   // Of the home.
  const char* nameIn;   // The field or the query's parameter that names the file,
  bool isNamedByField;  // as it is the one or the other.
  std::optional<int> (*ownerOf)(std::string_view name);
  std::size_t largest = std::numeric_limits<std::size_t>::max();
};

constexpr UploadKind kPhoto{
    .folder = "photo", .nameIn = "X-File-Name", .isNamedByField = true, .ownerOf = ownerOfPhoto};
// Voice files are named by `fname`.
constexpr UploadKind kVoice{
    .folder = "voice", .nameIn = "fname", .isNamedByField = false, .ownerOf = ownerOfVoice, .largest = kLargestVoice};

constexpr std::string_view kVoicePaths = "/voice/upload";  // The end of every voice upload's path.

// Only the uploads take a body, each as long as its kind may be; any other request is refused at its heading where it
// gives one, before its body is read.
std::size_t largestBodyOf(std::string_view method, std::string_view path) {
  if (method != "POST" || !isUploadPath(path)) return 0;
  return path.ends_with(kVoicePaths) ? kLargestVoice : kLargestUpload;
}

void answerText(Response& response, const std::string& text) {
  response.set_content(text, "text/plain; charset=utf-8");
}

// Read as its client takes it, so that a download holds a piece of its file, never the whole of it.
void answerFile(const Request& request, Response& response, const fs::path& folder, const std::string& name) {
  if (!isPlainFileName(name) ||
      !GuardedServer::answerWithFile(request, response, (folder / name).string(), kLargestUpdate)) {
    response.status = kNotFound;
  }
}

std::string escapeHtml(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// The update notes, newest first, as the page of the news.
std::string newsPage() {
  std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Stockade</title></head><body>";
  std::vector<const UpdateNoteRow*> notes;
  for (const UpdateNoteRow& note : config::updates()) notes.push_back(&note);
  for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
    page += fmt::format("<h2>{}</h2><p>{}</p>", escapeHtml((*note)->title), escapeHtml((*note)->content));
  }
  return page + "</body></html>";
}

void logReport(const std::string& report) {
  std::string line = report.substr(0, kLongestReport);
  std::ranges::replace_if(
      line, [](unsigned char byte) { return byte < ' '; }, ' ');
  cclog("server: a client reports: {}", line);
}

}  // namespace

const char* dailyRewardList() { return "1,1,2|2,2,2|3,109,1,87,1|4,90,1|5,7,2|6,110,1|7,3,2,20,1"; }

class HttpServices::Site {
 public:
  Site(const ServerOptions& options, int gamePort)
      : home_(options.home),
        shared_(options.shared),
        gamePort_(gamePort),
        http_({.requestWithin = options.httpRequestWithin,
               .answerWithin = options.httpAnswerWithin,
               .threads = kThreads,
               .largestBody = kLargestUpload,
               .largestBodyOf = largestBodyOf,
               .mostHeld = HttpServices::kMostHeld}) {
    addVersionService();
    addFiles();
    addVoiceFiles();
    addReports();
    // A foreign upload is refused on the thread that read it, as waking a worker for it would cost more than the rest.
    // The test names the paths of both routes' patterns.
    http_.serveWhereRead("POST", isUploadPath,
                         [this](const GuardedServer::ReadInPlace& read) { return settleUpload(read); });
    http_.set_pre_routing_handler(
        [this](const Request& request, Response& response) { return rig(request, response); });
    start(options.httpPort);
  }

  ~Site() { http_.stop(); }

  std::string url() const { return fmt::format("http://{}:{}", kLoopback, port_); }

  void answer(const std::string& path, int status, std::string body) {
    const std::scoped_lock lock(mutex_);
    rigged_[path] = {status, std::move(body)};
  }

  void notePresence(int playerId, const LoopbackEnds& ends, bool isOnline) {
    owners_.notePresence(playerId, ends, isOnline);
  }

 private:
  void start(int port) {
    port_ = http_.start(kLoopback, port);
    require(port_ > 0, "cannot listen on port {}: it is in use or not allowed", port);
  }

  bool isRigged(std::string_view path) {
    const std::scoped_lock lock(mutex_);
    const auto found = rigged_.find(path);
    return found != rigged_.end() && found->second.first != 0;
  }

  GuardedServer::HandlerResponse rig(const Request& request, Response& response) {
    const std::scoped_lock lock(mutex_);
    const auto found = rigged_.find(request.path);
    if (found == rigged_.end() || found->second.first == 0) return GuardedServer::HandlerResponse::Unhandled;
    response.status = found->second.first;
    answerText(response, found->second.second);
    return GuardedServer::HandlerResponse::Handled;
  }

  void addSigned(const char* path, std::function<std::string()> makeAnswer) {
    http_.Get(path, [this, makeAnswer](const Request& request, Response& response) {
      const auto time = toInteger(request.get_param_value("time")).value_or(0);
      if (request.get_param_value("sig") ==
          versionServiceSignature(shared_.VERSION_CHECK_GAMEID, time, shared_.VERSION_CHECK_KEY)) {
        answerText(response, makeAnswer());
      } else {
        response.status = kForbidden;
      }
    });
  }

  void addVersionService() {
    addSigned("/servers",
              [this] { return fmt::format("1,Homestead,{}:{},0,{}", kLoopback, gamePort_, kStatusRecommended); });
    addSigned("/rewards", [] { return dailyRewardList(); });
    addSigned("/version", [this] { return describeNewestVersion(); });
    http_.Get("/updates/(.*)", [this](const Request& request, Response& response) {
      answerFile(request, response, home_ / "updates", request.matches[1]);
    });
  }

  // An update is a file of updates/ that is named after its version. Its digest is worked out once for each change of
  // the file, read a piece at a time, as an update may be long and every client asks for the newest at its start.
  std::string describeNewestVersion() {
    int newest = shared_.dataVersion;
    fs::path package;
    std::error_code noFolder;
    for (const auto& entry : fs::directory_iterator(home_ / "updates", noFolder)) {
      const int version = toInteger(entry.path().stem().string()).value_or(0);
      if (version <= newest) continue;
      newest = version;
      package = entry.path();
    }
    const std::optional<FileDigest> digest = package.empty() ? std::nullopt : digestOfUpdate(package);
    if (!digest) return std::to_string(shared_.dataVersion);
    return fmt::format("{}\n{}/updates/{}\n{}\n{}", newest, url(), package.filename().string(), digest->bytes,
                       digest->hex);
  }

  // The file as the system describes it, by which a change of it shows: absent where it is no plain file within the
  // bound of an update.
  struct FileState {
    fs::path path;
    dev_t device = 0;
    ino_t number = 0;
    off_t size = 0;
    std::int64_t changedAtNs = 0;
    bool operator==(const FileState&) const = default;
  };
  static std::optional<FileState> stateOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) > kLargestUpdate) {
      return std::nullopt;
    }
    return FileState{path, status.st_dev, status.st_ino, status.st_size,
                     status.st_mtim.tv_sec * std::int64_t{1'000'000'000} + status.st_mtim.tv_nsec};
  }

  // The digest of the update as it is now, kept while the file stays as it was when it was read; one that changed while
  // it was read is read again at the next asking.
  std::optional<FileDigest> digestOfUpdate(const fs::path& package) {
    const std::optional<FileState> before = stateOf(package);
    if (!before) return std::nullopt;
    const std::scoped_lock lock(digestGuard_);
    if (updateDigest_ && updateDigest_->first == *before) return updateDigest_->second;
    std::optional<FileDigest> digest = sha256OfFile(package);
    if (!digest || digest->bytes > kLargestUpdate) return std::nullopt;
    if (stateOf(package) == before && digest->bytes == static_cast<std::size_t>(before->size)) {
      updateDigest_.emplace(*before, *digest);
    }
    return digest;
  }

  bool isKeyFor(std::string_view key, std::string_view text) const {
    return key == util::MD5String(shared_.HTTPREQUEST_MD5 + std::string(text));
  }
  bool hasKeyFor(const Request& request, const std::string& text) const {
    return isKeyFor(request.get_param_value("key"), text);
  }

  // Signed with a time near now. The clients' key is the same for everyone, so it cannot tell who signed.
  bool isFreshKey(std::string_view time, std::string_view key) const {
    const std::optional<int> seconds = toInteger(time);
    return seconds && std::abs(*seconds - gameClock().wallSeconds()) <= kKeyLasts && isKeyFor(key, time);
  }

  // An upload of a player's own file, under a plain file name, into one of the home's folders, within the quotas: the
  // status of its answer. The key is weighed first, and the name only once it holds, as most uploads that are refused
  // are refused by their key.
  int keepUpload(const UploadRequest& upload, const UploadKind& kind) {
    if (!isFreshKey(upload.time, upload.key)) return kForbidden;
    const std::optional<int> owner = kind.ownerOf(upload.name);
    if (!isPlainFileName(upload.name)) return kBadRequest;
    if (!owner) return kForbidden;
    if (upload.body.size() > kind.largest) return kTooLarge;
    if (!hasQuota(*owner, upload.body.size())) return kTooMany;
    if (!owners_.isFromOwner(upload.ends, *owner, upload.putOff)) return kForbidden;
    if (!takeQuota(*owner, upload.body.size())) return kTooMany;
    if (!writeWholeFile(home_ / kind.folder / std::string(upload.name), upload.body)) return kServerError;
    return kOk;
  }

  void keepUpload(const Request& request, Response& response, std::string_view body, const UploadKind& kind) {
    const std::string name =
        kind.isNamedByField ? request.get_header_value(kind.nameIn) : request.get_param_value(kind.nameIn);
    const std::optional<SocketEnd> client = socketEnd(request.remote_addr, request.remote_port);
    const std::optional<SocketEnd> server = socketEnd(request.local_addr, request.local_port);
    const std::string time = request.get_param_value("time");
    const std::string key = request.get_param_value("key");
    const UploadRequest upload{.time = time,
                               .key = key,
                               .name = name,
                               .body = body,
                               .ends = client && server ? std::optional(LoopbackEnds{*client, *server}) : std::nullopt};
    // The library answers 200 of itself to a handler that leaves no status.
    if (const int status = keepUpload(upload, kind); status != kOk) response.status = status;
  }

  // An upload served where it was read, and read there in place: its status where that settles it, as the library's
  // route would have answered it but for a rigged answer.
  std::optional<int> settleUpload(const GuardedServer::ReadInPlace& read) {
    const PlainRequest& request = read.request;
    if (isRigged(request.path())) return std::nullopt;
    const UploadKind& kind = request.path().ends_with(kVoicePaths) ? kVoice : kPhoto;
    const auto valueOf = [&](const char* name) {
      return kind.isNamedByField ? request.field(name) : request.parameter(name);
    };
    const UploadRequest upload{.time = request.parameter("time").value_or(""),
                               .key = request.parameter("key").value_or(""),
                               .name = valueOf(kind.nameIn).value_or(""),
                               .body = request.body(),
                               .ends = LoopbackEnds{socketEndOf(read.peer), socketEndOf(read.local)},
                               .putOff = read.putOff};
    return keepUpload(upload, kind);
  }

  // The cheap checks go first, as anyone can sign an upload; only the owner's own spends the quota.
  bool hasQuota(int owner, std::size_t bytes) {
    const std::scoped_lock lock(mutex_);
    return quota_.fits(owner, bytes, gameClock().wallSeconds());
  }

  bool takeQuota(int owner, std::size_t bytes) {
    const std::scoped_lock lock(mutex_);
    return quota_.take(owner, bytes, gameClock().wallSeconds());
  }

  void addFiles() {
    http_.PostHoldingBodyOnce(kPhotoUploads, [this](const Request& request, Response& response, std::string_view body) {
      keepUpload(request, response, body, kPhoto);
    });
    http_.Get(R"(/-?\d+/(photo)/download)", [this](const Request& request, Response& response) {
      const std::string name = request.get_param_value("imgname");
      if (hasKeyFor(request, name)) {
        answerFile(request, response, home_ / request.matches[1].str(), name);
      } else {
        response.status = kForbidden;
      }
    });
  }

  // Voice files are named by `fname`, and both ways are signed with the time.
  void addVoiceFiles() {
    http_.PostHoldingBodyOnce(kVoiceUploads, [this](const Request& request, Response& response, std::string_view body) {
      keepUpload(request, response, body, kVoice);
    });
    http_.Get(R"(/-?\d+/voice/download)", [this](const Request& request, Response& response) {
      if (hasKeyFor(request, request.get_param_value("time"))) {
        answerFile(request, response, home_ / "voice", request.get_param_value("fname"));
      } else {
        response.status = kForbidden;
      }
    });
  }

  void addReports() {
    http_.Get("/report", [](const Request& request, Response&) { logReport(request.get_param_value("data")); });
    http_.Get("/news", [this, page = newsPage()](const Request& request, Response& response) {
      const NewsQuery query{.gameId = toInteger(request.get_param_value("gameId")).value_or(0),
                            .serverId = toInteger(request.get_param_value("serverId")).value_or(0),
                            .time = toInteger(request.get_param_value("time")).value_or(0),
                            .msgType = toInteger(request.get_param_value("msgType")).value_or(0)};
      if (query.gameId == shared_.VERSION_CHECK_GAMEID &&
          request.get_param_value("sig") == newsSignature(query, shared_.VERSION_CHECK_KEY)) {
        response.set_content(page, "text/html; charset=utf-8");
      } else {
        response.status = kForbidden;
      }
    });
  }

  const fs::path home_;
  const Settings shared_;
  const int gamePort_;
  int port_ = 0;

  std::mutex digestGuard_;
  std::optional<std::pair<FileState, FileDigest>> updateDigest_;  // Of the newest update, as it was when read.
  std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>, std::less<>> rigged_;  // Status and body, by path.
  UploadQuota quota_;

  GuardedServer http_;
  UploadOwners owners_{http_};
};

HttpServices::HttpServices(const ServerOptions& options, int gamePort)
    : site_(std::make_unique<Site>(options, gamePort)) {}

HttpServices::~HttpServices() = default;

std::string HttpServices::url() const { return site_->url(); }

void HttpServices::answer(const std::string& path, int status, std::string body) {
  site_->answer(path, status, std::move(body));
}

void HttpServices::notePresence(int playerId, const LoopbackEnds& ends, bool isOnline) {
  site_->notePresence(playerId, ends, isOnline);
}

}  // namespace stockade::server
