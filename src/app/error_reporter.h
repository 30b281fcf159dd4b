// Installs the global error handler, and gives it the log file, the error service and the connection.
#pragma once

#include "foundation/diagnostics/error_reports.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/listener.h"

namespace stockade {

// A handler that was installed before goes on hearing of errors, and is back in force afterwards.
class ErrorReporter final : ErrorReportHost {
 public:
  ErrorReporter();
  ~ErrorReporter() override;

 private:
  Identity identity() const override;
  void appendToErrorLog(const std::string& entry) override;
  void uploadErrorReport(const std::string& text, const std::string& stackLabel) override;
  void loseConnection() override;

  ErrorHandler outer_;
  Subscription registration_ = Listeners<ErrorReportHost>::add(*this);
};

}  // namespace stockade
