/*
 * Runs HTTP requests side by side on one curl multi handle, without blocking the caller. `send`
 * only queues a Transfer; `poll` moves the bytes, hands curl's completion messages to the
 * transfers, then runs the callbacks that are due and drops those that are over. A response
 * gathers in memory up to the request's limit, and a transfer that fails reports status 0 with an
 * empty body. Uploading and downloading a file are built on top of this.
 */
#include "platform/net/http.h"

#include <algorithm>
#include <list>

#include <curl/curl.h>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/file_names.h"
#include "platform/platform.h"
#include "platform/storage/files.h"

namespace stockade {
namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kStallSeconds = 30;
constexpr long kMaxRedirects = 3;
// 8 MiB, the limit both for a file read for upload and for a downloaded body.
constexpr std::size_t kMaxFileBytes = 8 << 20;
constexpr int kFileTimeoutSeconds = 60;

// The colon ends the host, so a longer name that merely begins with "localhost" does not match;
// neither does a loopback address without a port.
bool isLoopback(std::string_view url) {
  return url.starts_with("http://127.0.0.1:") || url.starts_with("http://localhost:");
}

class Transfer {
 public:
  // curl keeps pointers to this object and to the request's body, so a transfer must stay where it
  // was built: it cannot be copied, and the client holds it in a list.
  Transfer(CURLM* multi, HttpRequest request, HttpClient::Done done)
      : multi_(multi), request_(std::move(request)), done_(std::move(done)) {
    curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT, static_cast<long>(request_.timeoutSeconds));
    // Less than one byte a second for thirty seconds ends the transfer, even when its whole time
    // is not yet up.
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    // Requests are rare, and an idle connection would keep a server's worker waiting.
    curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    if (isLoopback(request_.url)) curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    if (request_.body) {
      // "Expect:" with no value removes the header with which curl would otherwise wait for the
      // server's consent before sending a larger body.
      for (const std::string& header : {std::string("Content-Type: application/octet-stream"), std::string("Expect:"),
                                        "X-File-Name: " + request_.fileName}) {
        headers_ = curl_slist_append(headers_, header.c_str());
      }
      curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
      // curl does not copy these bytes; they live in `request_` as long as the handle does. The
      // size is given apart, so the body may contain zero bytes.
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body->data());
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body->size()));
    }
    // A handle that could not be added will never get a message, so it counts as finished now and
    // the next `report` tells of it with status 0.
    finished_ = curl_multi_add_handle(multi_, easy_) != CURLM_OK;
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  // The handle leaves the multi handle before it is cleaned up, and the header list is freed last
  // because the handle refers to it.
  ~Transfer() {
    curl_multi_remove_handle(multi_, easy_);
    curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
  }

  // Every message is offered to every transfer, and each picks out its own by the handle. On
  // failure the status stays 0, which `report` relies on.
  void notice(const CURLMsg& message) {
    if (message.msg != CURLMSG_DONE || message.easy_handle != easy_) return;
    finished_ = true;
    if (message.data.result != CURLE_OK) {
      // The query is left out, since it holds signatures.
      cclog("{} failed: {}", request_.url.substr(0, request_.url.find('?')), curl_easy_strerror(message.data.result));
      return;
    }
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    response_.status = static_cast<int>(status);
  }

  // Runs the callbacks that are due. Returns whether the transfer is over.
  bool report() {
    // Bytes since the last report: with 3000 reported and 5000 held, `fresh` is 2000. The last
    // piece is thus told as progress before `done_` runs.
    const std::size_t fresh = response_.body.size() - std::exchange(reportedBytes_, response_.body.size());
    if (fresh > 0 && request_.onProgress) guarded([&] { request_.onProgress(fresh); });
    if (!finished_) return false;
    // Part of a body may have come before the failure; it is not handed on.
    if (response_.status == 0) response_.body.clear();
    if (done_) guarded([&] { done_(response_); });
    return true;
  }

 private:
  // Returning less than `count` makes curl abort the transfer. With a limit of 10 and 8 bytes
  // held, a piece of 3 exceeds the 2 left and is refused whole. The body never passes the limit,
  // so the subtraction cannot wrap.
  static std::size_t write(char* bytes, std::size_t, std::size_t count, void* transfer) {
    auto& self = *static_cast<Transfer*>(transfer);
    if (count > self.request_.maxBytes - self.response_.body.size()) return 0;
    self.response_.body.append(bytes, count);
    return count;
  }

  CURLM* multi_;
  CURL* easy_ = curl_easy_init();
  curl_slist* headers_ = nullptr;
  HttpRequest request_;
  HttpClient::Done done_;
  HttpResponse response_;
  std::size_t reportedBytes_ = 0;
  bool finished_ = false;
};

class CurlClient final : public HttpClient {
 public:
  ~CurlClient() override {
    // The transfers go first, since their destructors still use the multi handle.
    transfers_.clear();
    curl_multi_cleanup(multi_);
  }

  void send(HttpRequest request, Done done) override {
    if (!multi_) {  // On first use, since setting up TLS takes milliseconds.
      // A static, so curl's global setup runs once in the process however many clients there are.
      [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
      multi_ = curl_multi_init();
    }
    transfers_.emplace_back(multi_, std::move(request), std::move(done));
  }

  void poll() override {
    if (transfers_.empty()) return;
    int count = 0;
    curl_multi_perform(multi_, &count);
    while (const CURLMsg* message = curl_multi_info_read(multi_, &count)) {
      for (Transfer& transfer : transfers_) transfer.notice(*message);
    }
    // Erasing waits until `report` has returned, so a callback never destroys the transfer that is
    // running it. A request sent from a callback joins the end of the list and is reached in this
    // same walk.
    for (auto transfer = transfers_.begin(); transfer != transfers_.end();) {
      transfer = transfer->report() ? transfers_.erase(transfer) : std::next(transfer);
    }
  }

  bool busy() const override { return !transfers_.empty(); }

 private:
  CURLM* multi_ = nullptr;
  std::list<Transfer> transfers_;  // Callbacks append to it while it is walked.
};

}  // namespace

std::shared_ptr<HttpClient> makeHttpClient() { return std::make_shared<CurlClient>(); }

void uploadFile(const std::string& url, const std::filesystem::path& file, std::function<void(bool ok)> done) {
  auto content = readWholeFile(file, kMaxFileBytes);
  // The name travels in a request header, hence the check. The failure is posted, so `done` does
  // not run before this function returns, just as with a request that is sent.
  if (!content || !isPlainFileName(file.filename().string())) return postToNextPoll([done] { done(false); });
  http().send(
      {.url = url, .body = std::move(content), .fileName = file.filename(), .timeoutSeconds = kFileTimeoutSeconds},
      [done](const HttpResponse& response) { done(response.ok()); });
}

// The file is written only once the whole response is there and `ok`, so a failed transfer leaves
// an existing file untouched. `done` gets false if the writing fails as well.
void downloadFile(const std::string& url, const std::filesystem::path& file, std::function<void(bool ok)> done,
                  std::function<void(std::size_t bytes)> onProgress) {
  http().send(
      {.url = url,
       .maxBytes = kMaxFileBytes,
       .timeoutSeconds = kFileTimeoutSeconds,
       .onProgress = std::move(onProgress)},
      [file, done](const HttpResponse& response) { done(response.ok() && writeWholeFile(file, response.body)); });
}

}  // namespace stockade
