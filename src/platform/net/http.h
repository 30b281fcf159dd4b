// HTTP requests that never hold up a frame.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace stockade {

struct HttpRequest {
  std::string url;                  // http or https.
  std::optional<std::string> body;  // Makes the request a POST.
  std::string fileName;             // Of the body; travels as the header X-File-Name.
  std::size_t maxBytes = 1 << 20;   // A longer answer fails.
  int timeoutSeconds = 15;          // Of real time.
  // Told the number of bytes received since its last call.
  std::function<void(std::size_t bytes)> onProgress;
};

struct HttpResponse {
  int status = 0;  // 0 when no whole answer came.
  std::string body;

  bool ok() const { return status >= 200 && status < 300; }
};

class HttpClient {
 public:
  using Done = std::function<void(const HttpResponse&)>;

  virtual ~HttpClient() = default;

  // `done`, which may be empty, is called exactly once, from a later poll.
  virtual void send(HttpRequest request, Done done) = 0;

  virtual void poll() = 0;
  virtual bool busy() const = 0;
};

std::shared_ptr<HttpClient> makeHttpClient();

HttpClient& http();

// Pictures and voice messages. `done` is called exactly once, from a later poll; a failed download leaves no file.
void uploadFile(const std::string& url, const std::filesystem::path& file, std::function<void(bool ok)> done);
void downloadFile(const std::string& url, const std::filesystem::path& file, std::function<void(bool ok)> done,
                  std::function<void(std::size_t bytes)> onProgress = {});

}  // namespace stockade
