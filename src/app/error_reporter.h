// Installs the global error handler, and gives it the log file, the error service and the connection.
#pragma once

#include "foundation/diagnostics/error_reports.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/listener.h"
#include "session/player/role.h"

namespace stockade {

// A handler that was installed before goes on hearing of errors, and is back in force afterwards.
class ErrorReporter final : ErrorReportHost, RoleListener {
 public:
  ErrorReporter();
  ~ErrorReporter() override;

 private:
  Identity identity() const override;
  void appendToErrorLog(const std::string& entry) override;
  void uploadErrorReport(const std::string& text, const std::string& stackLabel) override;
  void loseConnection() override;
  void onBasicRoleInfo() override { hasPlayer_ = true; }

  ErrorHandler outer_;
  // The record names nobody until a login has given it a player; till then the reports say "nil".
  bool hasPlayer_ = false;
  Subscription registration_ = Listeners<ErrorReportHost>::add(*this);
  Subscription roleRegistration_ = Listeners<RoleListener>::add(*this);
};

}  // namespace stockade
