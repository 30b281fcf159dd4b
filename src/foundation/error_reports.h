// The global error handler, and the reports that it and others send to the error service.
#pragma once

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

// Reports an inconsistency. `stackLabel` names the place that found it.
void sendError(std::string_view errorText, const std::string& stackLabel);

// Give one to setErrorHandler. Every error is printed, logged and ends the connection; only the first is reported.
class GlobalErrorHandler {
 public:
  void operator()(const std::string& message);
  void handle(const std::string& message, const std::string& stackTrace);

 private:
  bool is_has_error = false;
};

}  // namespace stockade
