// The global error handler, and the reports that it and others send to the error service.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace stockade {

// What reporting needs from the layers above; reached through Listeners<ErrorReportHost>.
class ErrorReportHost {
 public:
  struct Identity {
    int server = 0;
    std::optional<std::string> playerName;
    std::optional<int> playerId;
  };

  virtual ~ErrorReportHost() = default;

  virtual Identity identity() const = 0;
  virtual void appendToErrorLog(const std::string& entry) = 0;
  virtual void uploadErrorReport(const std::string& text, const std::string& stackLabel) = 0;
  // Treats the game-server connection as lost through a script error.
  virtual void loseConnection() = 0;
};

// The stack at this thread's latest failed assertion, one frame a line; empty once it has been taken.
std::string takeErrorTrace();

// Reports an inconsistency. `stackLabel` names the place that found it.
void sendError(std::string_view errorText, const std::string& stackLabel);

// Give one to setErrorHandler. Every error is printed, logged and ends the connection; only the first is reported.
class GlobalErrorHandler {
 public:
  void operator()(const std::string& message);
  void handle(const std::string& message, const std::string& stackTrace);

 private:
  std::shared_ptr<bool> is_has_error = std::make_shared<bool>(false);  // Shared, since handlers are copied.
};

}  // namespace stockade
