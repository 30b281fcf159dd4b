#include "server/http/services.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

#include "config/tables/activities.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/file_names.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "platform/device/digest.h"
#include "platform/services/news_address.h"
#include "platform/services/version2.h"
#include "platform/storage/files.h"
#include "server/http/guarded_server.h"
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

  // An entry has its client's process looked for at once, on the looker's thread; a player waits there once however
  // often it enters meanwhile.
  void notePresence(int playerId, const LoopbackEnds& ends, bool isOnline) {
    {
      const std::scoped_lock lock(mutex_);
      if (isOnline) {
        presences_[playerId] = {ends};
        if (std::ranges::find(toLookFor_, playerId) == toLookFor_.end()) toLookFor_.push_back(playerId);
      } else if (const auto found = presences_.find(playerId);
                 found != presences_.end() && found->second.ends == ends) {
        presences_.erase(found);
      }
    }
    if (isOnline) {
      toLook_.notify_one();
    } else {
      looked_.notify_all();
    }
  }

 private:
  struct Places;
  struct WaitingForALook;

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

  // Whether the request comes from the process that holds the owner's game connection, where the owner entered. That
  // process was looked for at the entry, and only it is looked into here, so that an upload costs the same whoever
  // sends it; an upload that comes before the look is done waits for it. It is looked into at its places, and its
  // sockets as its last whole look found them are remembered; one that holds no more than a client does is read whole
  // where neither holds the upload, as a connection that it made since may lie where it let go of a file. Those looks
  // are paid for by the uploads that ask for them (`kWholeLooksApart`), from one budget for all processes, one at a
  // time for each, so that foreign uploads that name the players of one process or of many, however many and however
  // they churn their descriptors, cost the reads of its places each and a few more on the mean; an upload that finds
  // too little in hand waits for the next look of its process, which settles it, so that no flood of foreign uploads
  // naming its players can have the owner's own refused. Where other processes' looks take what is in hand, it waits
  // for its own process's look, which comes a tenth of a second after the last at most (`isOwnTime`).
  //
  // Where the upload is served where it was read, what waits for nothing is settled there, a look of the process whole
  // too (at most `kMostReadWhole` reads, as what is in hand allows): one that would wait for the look at the entry, ask
  // the system's tables or take the upload for the owner's is passed on to a worker, which checks it again from the
  // start, and one that waits for a look whole is put off there, and settled at once when that look has been made.
  bool isFromOwner(const std::optional<LoopbackEnds>& ends, int owner, int putOff) {
    const bool mayWait = !GuardedServer::isServedWhereRead();
    const auto passOn = [] {
      GuardedServer::passOn();
      return false;
    };
    std::optional<ClientProcess> process;
    {
      std::unique_lock lock(mutex_);
      const auto isSettled = [&] {
        const auto found = presences_.find(owner);
        return found == presences_.end() || found->second.isLookedFor;
      };
      if (!mayWait && !isSettled()) return passOn();
      looked_.wait_for(lock, kLongestLook, isSettled);
      const auto found = presences_.find(owner);
      if (found == presences_.end()) return false;
      process = found->second.client;
      if (const auto read = process ? places_.find(process->process) : places_.end(); read != places_.end()) {
        process->places = read->second.places;
      }
      // One put off for a look of its owner's process whole is settled by that look, which it waits for here.
      if (putOff > 0 && process && ends) {
        if (const auto waiting = std::ranges::find(waitingForLooks_, *ends, &WaitingForALook::ends);
            waiting != waitingForLooks_.end() && waiting->process == process->process) {
          const unsigned long upload = waiting->upload;
          switch (waitForALookWhereRead(*process, *waiting)) {
            case Settled::kRefused:
              return false;
            case Settled::kPassedOn:
              return passOn();
            case Settled::kPutOff:
              return false;
            case Settled::kLookHere:
              break;
          }
          lock.unlock();
          return lookWhollyWhereRead(*process, upload);
        }
      }
    }
    if (!process || !ends) return false;
    std::optional<unsigned long> upload;
    if (mayWait) {
      upload = clientSocketOf(*ends);
    } else if (const SocketAnswer answer = clientSocketAtOnce(*ends); answer.isAnswered) {
      upload = answer.socket;
    } else {
      return passOn();
    }
    if (!upload) return false;
    // Where a look whole may be made now, it is made at once, as it reads the places too. Where it would wait for one
    // in any case, as neither the places nor the sockets that the last look kept may take it now and only its own
    // process's looks stand before it, it is put off at once: a look begun since settles it whether or not it lies at
    // a place, and the places' reads would only add to what a flood of foreign uploads costs.
    if (!mayWait) {
      switch (settleUnread(*process, *ends, *upload)) {
        case Unread::kLookNow:
          return lookWhollyWhereRead(*process, *upload);
        case Unread::kPutOff:
          return false;
        case Unread::kReadPlaces:
          break;
      }
    }
    const AtPlaces atPlaces = lookAtPlaces(*process, *upload);
    if (atPlaces == AtPlaces::kHeld && !mayWait) return passOn();
    if (atPlaces != AtPlaces::kElsewhere) return atPlaces == AtPlaces::kHeld;
    std::unique_lock lock(mutex_);
    auto kept = places_.find(process->process);
    if (kept != places_.end() && kept->second.sockets.contains(*upload)) {
      lock.unlock();
      return mayWait ? stillHolds(*process) : passOn();
    }
    // A process that holds more than a client does is looked into at its places alone.
    if (process->places.held > kMostReadWhole) return false;
    const auto now = std::chrono::steady_clock::now();
    if (kept == places_.end()) {
      if (!mayWait) return passOn();
      lock.unlock();
      return lookWhollyFor(*process, *upload);
    }
    // A process that keeps opening and letting go of descriptors never holds as many twice, so its looks whole that
    // refuse are paid for: each upload that asks for one brings a few reads towards it, and a look's worth is in hand
    // again once `kWholeLooksApart` has passed since the last that refused. One that finds too little in hand, or a
    // look already under way, waits for the next look, which settles every upload that waits for it.
    Places& paying = kept->second;
    const std::uint64_t waitsFor = paying.looksBegun + 1;
    const std::int64_t inHand = readsInHandOf(now) + kReadsBroughtByAnUpload;
    if (!mayWait) {
      if (mayLookNow(process->process, paying, inHand, process->places.held, now)) {
        readsInHand_ = std::min(inHand, kReadsOfAWholeLook);
        lock.unlock();
        return lookWhollyWhereRead(*process, *upload);
      }
      // Put off where it was read, holding no thread, however other processes' looks take what is in hand: its own
      // process's look comes for it within its while (`isOwnTime`). It brings its reads once.
      putOffForALook(paying, inHand, *process, *ends, *upload, now);
      return false;
    }
    readsInHand_ = std::min(inHand, kReadsOfAWholeLook);
    // A worker waits for the look that it may make or that settles it: for a tenth of a second, unless the machine is
    // too busy to make the look that was under way.
    const auto until = now + kLongestPutOff;
    for (;;) {
      kept = places_.find(process->process);
      if (kept == places_.end()) {
        lock.unlock();
        return lookWhollyFor(*process, *upload);
      }
      Places& waiting = kept->second;
      const auto at = std::chrono::steady_clock::now();
      if (waiting.lookKept >= waitsFor) {
        if (!waiting.sockets.contains(*upload)) return false;
        lock.unlock();
        return stillHolds(*process);
      }
      if (const std::int64_t inHand = readsInHandOf(at);
          !waiting.isLooking &&
          ((inHand >= static_cast<std::int64_t>(process->places.held) && isTurnOf(process->process, inHand, at)) ||
           isOwnTime(waiting, at))) {
        break;
      }
      if (at >= until) return false;
      const auto next = std::min(refusedAt_ + kWholeLooksApart, waiting.lookBegunAt + kOwnLooksApart);
      looked_.wait_until(lock, std::min(until, waiting.isLooking ? until : next));
    }
    lock.unlock();
    return lookWhollyFor(*process, *upload);
  }

  // Takes the lock: what becomes of an upload that no socket of the last look holds, in a process that holds no more
  // than a client, before its places are read. A look whole is made at once where one may be made now, taking what
  // is in hand; it is put off for the next look of its process, as `putOffForALook`, where it would wait for one after
  // its places were read and only that process's own looks stand before it; else its places are read.
  enum class Unread { kReadPlaces, kPutOff, kLookNow };
  Unread settleUnread(const ClientProcess& process, const LoopbackEnds& ends, unsigned long upload) {
    const std::scoped_lock lock(mutex_);
    const auto kept = places_.find(process.process);
    if (kept == places_.end() || process.places.held > kMostReadWhole || kept->second.sockets.contains(upload)) {
      return Unread::kReadPlaces;
    }
    Places& paying = kept->second;
    const auto now = std::chrono::steady_clock::now();
    const std::int64_t inHand = readsInHandOf(now) + kReadsBroughtByAnUpload;
    if (mayLookNow(process.process, paying, inHand, process.places.held, now)) {
      readsInHand_ = std::min(inHand, kReadsOfAWholeLook);
      return Unread::kLookNow;
    }
    // Where other processes' looks take what is in hand, its own process's look may be a while in coming: an owner's
    // upload at its places is taken there at once.
    if (isOthersTurn(process.process, now)) return Unread::kReadPlaces;
    putOffForALook(paying, inHand, process, ends, upload, now);
    return Unread::kPutOff;
  }

  // Under the lock: the upload waits in the room, holding no thread, for the next look of its owner's process whole,
  // having brought its reads once.
  void putOffForALook(Places& paying, std::int64_t inHand, const ClientProcess& process, const LoopbackEnds& ends,
                      unsigned long upload, std::chrono::steady_clock::time_point now) {
    readsInHand_ = std::min(inHand, kReadsOfAWholeLook);
    std::erase_if(waitingForLooks_, [&](const WaitingForALook& waiting) {
      return waiting.ends == ends || now - waiting.since > kLongestPutOff;
    });
    waitingForLooks_.push_back({ends, process.process, upload, paying.looksBegun + 1, now});
    GuardedServer::putOff(untilALookMayCome(process.process, paying, process.places.held, now));
  }

  // The look made where the upload was read, on the room's own thread: a refusal is answered there, and the upload
  // that it finds beside the game connection goes to a worker, which takes it among the sockets that the look kept.
  bool lookWhollyWhereRead(const ClientProcess& process, unsigned long upload) {
    if (lookWhollyFor(process, upload)) GuardedServer::passOn();
    return false;
  }

  // Under the lock: what uploads may still read of processes whole, all of them together: a look's worth once
  // `kWholeLooksApart` has passed since the last look that refused, whichever process it read.
  std::int64_t readsInHandOf(std::chrono::steady_clock::time_point now) const {
    if (now - refusedAt_ >= kWholeLooksApart) return std::max(readsInHand_, kReadsOfAWholeLook);
    return readsInHand_;
  }

  // One look of a process whole at a time, and looks of one process far enough apart; a look that an upload put off
  // has been handed over for is waited for, for a tenth of a second at most, as the worker may find it without one.
  static bool isFreeToLook(const Places& places, std::chrono::steady_clock::time_point now) {
    const bool isHandedOver = places.handedOverAt && now - *places.handedOverAt < kWholeLooksApart;
    return !places.isLooking && !isHandedOver && now - places.lookBegunAt >= kLooksApartAtLeast;
  }

  // Under the lock: whether a look of this process whole may take what is in hand before the processes whose uploads
  // wait for theirs. The upload that has waited longest goes first, of those whose processes could be looked at now,
  // so that a flood naming the players of many processes keeps none of them waiting for long behind the rest.
  bool isTurnOf(pid_t process, std::int64_t inHand, std::chrono::steady_clock::time_point now) const {
    for (const WaitingForALook& waiting : waitingForLooks_) {
      if (now - waiting.since > kLongestPutOff) continue;
      if (waiting.process == process) return true;
      const auto kept = places_.find(waiting.process);
      if (kept == places_.end() || kept->second.lookKept >= waiting.waitsFor) continue;  // Settled already.
      if (isFreeToLook(kept->second, now) &&
          std::min(inHand, kReadsOfAWholeLook) >= static_cast<std::int64_t>(kept->second.places.held)) {
        return false;
      }
    }
    return true;
  }

  // Under the lock: a look of the process whole may begin now, as it is free to be looked at, and either it is the
  // process's own (`isOwnTime`), or what is in hand pays for it and no upload of another that waits longer may take it
  // first.
  bool mayLookNow(pid_t process, const Places& places, std::int64_t inHand, std::size_t held,
                  std::chrono::steady_clock::time_point now) const {
    return isFreeToLook(places, now) &&
           (isOwnTime(places, now) || (std::min(inHand, kReadsOfAWholeLook) >= static_cast<std::int64_t>(held) &&
                                       isTurnOf(process, inHand, now)));
  }

  // A process has a look of its own, once so long at most, where an upload that names its player lies at none of its
  // places nor among the sockets of its last look, whatever other processes' looks take of what is in hand: so an
  // owner's own upload whose connection lies past its places, where it opened more since, or at a number that a file
  // held, where it let go of an older one, waits that long at most for the look that finds it however many processes a
  // flood names. A foreign upload buys a process at most one such look, whose reads it takes from what is in hand
  // (`lookWhollyFor`), and a process is read so ten times a second at most, however it grows or churns.
  static bool isOwnTime(const Places& places, std::chrono::steady_clock::time_point now) {
    return places.looksBegun == 0 || now - places.lookBegunAt >= kOwnLooksApart;
  }

  // Under the lock: whether what is in hand goes to other processes' looks, as a look of another refused lately or
  // uploads of another wait for one.
  bool isOthersTurn(pid_t process, std::chrono::steady_clock::time_point now) const {
    const bool isAnothersLately = refusedLastFor_ != 0 && refusedLastFor_ != process && now - refusedAt_ < kLongestTurn;
    return isAnothersLately || std::ranges::any_of(waitingForLooks_, [&](const WaitingForALook& waiting) {
             return waiting.process != process;
           });
  }

  // Under the lock, for an upload put off where it was read: refused where a look of its owner's process whole, begun
  // since it was put off, did not find it; handed over where that look found it; to make the look there where it may
  // now; else put off again; handed over, to wait on a worker, past `kLongestPutOff`.
  enum class Settled { kRefused, kPassedOn, kLookHere, kPutOff };
  Settled waitForALookWhereRead(const ClientProcess& process, const WaitingForALook& waiting) {
    const auto now = std::chrono::steady_clock::now();
    const auto settle = [&, ends = waiting.ends](Settled settled) {
      std::erase_if(waitingForLooks_, [&](const WaitingForALook& other) { return other.ends == ends; });
      return settled;
    };
    const auto kept = places_.find(process.process);
    if (kept == places_.end()) return settle(Settled::kPassedOn);
    Places& places = kept->second;
    if (places.lookKept >= waiting.waitsFor) {
      return settle(places.sockets.contains(waiting.upload) ? Settled::kPassedOn : Settled::kRefused);
    }
    if (now - waiting.since > kLongestPutOff) return settle(Settled::kPassedOn);
    if (const std::int64_t inHand = readsInHandOf(now);
        mayLookNow(process.process, places, inHand, process.places.held, now)) {
      // What the time has brought is taken into what the look spends.
      readsInHand_ = std::min(inHand, kReadsOfAWholeLook);
      return settle(Settled::kLookHere);
    }
    GuardedServer::putOff(untilALookMayCome(process.process, places, process.places.held, now));
    return Settled::kPutOff;
  }

  // How long an upload put off where it was read waits before it is settled again: until a look may begin, where what
  // is in hand pays for one, and else until it does or its process's own look comes, whichever is sooner.
  std::chrono::milliseconds untilALookMayCome(pid_t process, const Places& places, std::size_t held,
                                              std::chrono::steady_clock::time_point now) const {
    const std::int64_t inHand = readsInHandOf(now);
    const bool isPaidFor = inHand >= static_cast<std::int64_t>(held) && isTurnOf(process, inHand, now);
    const auto until = std::min(isPaidFor ? places.lookBegunAt + kLooksApartAtLeast : refusedAt_ + kWholeLooksApart,
                                places.lookBegunAt + kOwnLooksApart);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
    return std::clamp(wait, kPutOffAtLeastForALook, kWholeLooksApart);
  }

  // Reads the process whole for an upload, where it was read or on a worker, and keeps what it found: the upload is the
  // owner's where the process holds it beside the game connection. Every upload that waits for this look is settled by
  // it.
  bool lookWhollyFor(const ClientProcess& process, unsigned long upload) {
    std::uint64_t look = 0;
    bool isAnyWaiting = false;
    bool isPaid = true;  // By what is in hand, unless it is the process's own.
    {
      const std::scoped_lock lock(mutex_);
      Places& places = places_[process.process];
      places.isLooking = true;
      places.handedOverAt.reset();
      const auto now = std::chrono::steady_clock::now();
      isPaid = !isOwnTime(places, now);
      places.lookBegunAt = now;
      look = ++places.looksBegun;
    }
    const std::optional<WholeLook> found = lookWholly(process.process);
    const bool isOwners = found && found->sockets.contains(process.socket) && found->sockets.contains(upload);
    {
      const std::scoped_lock lock(mutex_);
      if (found) keepPlaces(process.process, found->places, found->sockets);
      Places& read = places_[process.process];
      read.isLooking = false;
      if (found) read.lookKept = std::max(read.lookKept, look);
      // The owner's own uploads, which its quota bounds, are not charged: only the looks that refused are, to what
      // all processes' looks may read together. A process's own look takes what is in hand as far as it goes, so
      // that looks paid for come beside those of the processes' own only as uploads bring their reads.
      if (found && !isOwners) {
        refusedAt_ = std::chrono::steady_clock::now();
        refusedLastFor_ = process.process;
        const auto spent = static_cast<std::int64_t>(found->places.held);
        readsInHand_ = isPaid ? readsInHand_ - spent : std::max<std::int64_t>(0, readsInHand_ - spent);
      }
      isAnyWaiting = std::ranges::any_of(waitingForLooks_, [&](const WaitingForALook& waiting) {
        return waiting.process == process.process && waiting.waitsFor <= look;
      });
    }
    looked_.notify_all();
    // Those put off where they were read are settled by it at once, rather than at their own time.
    if (isAnyWaiting) http_.settlePutOffSoon();
    return isOwners;
  }

  // The newest places and sockets of each process found, from its last whole look. Those of processes looked at long
  // ago, whose players have likely gone, are let go.
  void keepPlaces(pid_t process, const DescriptorPlaces& places, const std::set<unsigned long>& sockets) {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(places_, [&](const auto& entry) { return now - entry.second.readAt > kPlacesForgotten; });
    Places& kept = places_[process];
    kept.places = places;
    kept.sockets = sockets;
    kept.readAt = now;
  }

  // One entry after another, each looked for first among the processes that the last entries came from, as a player
  // comes back from the same one, and a client that holds many accounts' connections makes one walk of every process.
  // The places of the process found are read in the same look, as the entry is the one step of a login that costs
  // what the process's descriptors cost to read.
  void lookForClients(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (toLook_.wait(lock, stop, [this] { return !toLookFor_.empty(); }) && !stop.stop_requested()) {
      const int player = toLookFor_.front();
      toLookFor_.pop_front();
      const auto found = presences_.find(player);
      if (found == presences_.end() || found->second.isLookedFor) continue;
      const LoopbackEnds ends = found->second.ends;
      const std::vector<pid_t> likely(lastClients_.begin(), lastClients_.end());
      lock.unlock();
      std::optional<ClientProcess> client = clientProcessOf(ends, likely);
      lock.lock();
      if (client) {
        std::erase(lastClients_, client->process);
        lastClients_.push_front(client->process);
        if (lastClients_.size() > kLastClients) lastClients_.pop_back();
        keepPlaces(client->process, client->places, client->sockets);
        client->sockets.clear();  // Kept with the places, and not copied for each upload.
      }
      if (const auto again = presences_.find(player); again != presences_.end() && again->second.ends == ends) {
        again->second.client = client;
        again->second.isLookedFor = true;
      }
      looked_.notify_all();
    }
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
    if (!isFromOwner(upload.ends, *owner, upload.putOff)) return kForbidden;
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

  // An online player's game connection, and the process that holds its client's end once it has been looked for.
  struct Presence {
    LoopbackEnds ends;
    bool isLookedFor = false;
    std::optional<ClientProcess> client;
  };

  // Where a client process would hold a connection made since, as read at that time, and when an upload last had all
  // of its descriptors read.
  struct Places {
    DescriptorPlaces places;
    std::set<unsigned long> sockets;
    std::chrono::steady_clock::time_point readAt;
    std::uint64_t looksBegun = 0;                       // Its looks whole for uploads, counted as they begin,
    std::uint64_t lookKept = 0;                         // the count of the one whose places and sockets are kept,
    std::chrono::steady_clock::time_point lookBegunAt;  // when the last began,
    bool isLooking = false;                             // whether one is under way,
    std::optional<std::chrono::steady_clock::time_point> handedOverAt;  // and when an upload went to a worker for one.
  };

  // An upload put off where it was read until a look of its owner's process whole, begun since, settles it.
  struct WaitingForALook {
    LoopbackEnds ends;
    pid_t process;
    unsigned long upload;    // Its socket,
    std::uint64_t waitsFor;  // the look that settles it, as `Places::looksBegun` counts them,
    std::chrono::steady_clock::time_point since;
  };

  // What a client's process holds, with room: one that holds more is looked into at its places alone
  // (`DescriptorPlaces`), so that no upload costs more than so many descriptors' reads however many the owner holds.
  static constexpr std::size_t kMostReadWhole = kMostHeldByAClient;
  // What uploads may have their owners' processes read whole, all of them together (`readsInHand_`): a look's worth
  // once in so long, and so many reads for each upload that asks for one. So a foreign upload costs the reads of its
  // places and so many more on the mean, and the processes are read whole for their uploads a look's worth once in so
  // long beyond that, however many processes the uploads name, however many players each holds and however it churns
  // its descriptors.
  static constexpr std::chrono::milliseconds kWholeLooksApart{100};
  static constexpr auto kReadsOfAWholeLook = static_cast<std::int64_t>(kMostReadWhole);
  static constexpr std::int64_t kReadsBroughtByAnUpload = 4;
  // Looks whole of one process begin so far apart at least, so that the uploads that a look would settle, which come
  // one after another from each of their senders, gather for it rather than each paying for one of their own.
  static constexpr std::chrono::milliseconds kLooksApartAtLeast{10};
  static constexpr std::chrono::minutes kPlacesForgotten{10};
  // An upload put off for a look is settled again no sooner than this.
  static constexpr std::chrono::milliseconds kPutOffAtLeastForALook{1};
  // An upload waits so long at most for a look of its owner's process whole, which a busy machine may slow; a request
  // is given ten seconds to come whole.
  static constexpr std::chrono::seconds kLongestPutOff{4};
  // What is in hand goes to other processes' looks for so long after one of theirs refused: twice the while in which it
  // comes again.
  static constexpr std::chrono::milliseconds kLongestTurn = 2 * kWholeLooksApart;
  // A process is read whole once so long for its uploads whatever is in hand (`isOwnTime`): the most that an owner's
  // own upload waits for its look.
  static constexpr std::chrono::milliseconds kOwnLooksApart = kWholeLooksApart;
  // An upload waits so long at most for the look at its owner's entry, which a crowd of entries may have kept waiting.
  static constexpr std::chrono::seconds kLongestLook{2};
  static constexpr std::size_t kLastClients = 8;

  const fs::path home_;
  const Settings shared_;
  const int gamePort_;
  int port_ = 0;

  std::mutex digestGuard_;
  std::optional<std::pair<FileState, FileDigest>> updateDigest_;  // Of the newest update, as it was when read.
  std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>, std::less<>> rigged_;  // Status and body, by path.
  std::map<int, Presence> presences_;                                       // Of each online player.
  std::deque<int> toLookFor_;                        // Players whose entries' processes are to be found.
  std::deque<pid_t> lastClients_;                    // The processes found last, the latest first.
  std::map<pid_t, Places> places_;                   // Of the client processes found.
  std::vector<WaitingForALook> waitingForLooks_;     // The oldest first.
  std::chrono::steady_clock::time_point refusedAt_;  // When a look of a process whole last refused an upload,
  std::int64_t readsInHand_ = kReadsOfAWholeLook;    // and what uploads may still have read of processes whole since,
  pid_t refusedLastFor_ = 0;                         // and of which process that look was.
  std::condition_variable_any toLook_;
  std::condition_variable looked_;
  UploadQuota quota_;

  GuardedServer http_;
  std::jthread looker_{[this](const std::stop_token& stop) { lookForClients(stop); }};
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
