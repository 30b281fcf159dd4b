/*
 * Runs a desktop dialog program as a child process and reads the chosen path from its output.
 * Polling drives it without blocking the game: the output is gathered piece by piece, and its end
 * brings the answer.
 */
#include "platform/device/file_chooser.h"

#include <gio/gio.h>

#include <array>
#include <csignal>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

// The dialog programs of the common desktops. Each prints the chosen path, or nothing.
constexpr std::array<std::array<const char*, 5>, 2> kDialogs{{
    {"zenity", "--file-selection", "--file-filter=*.png *.jpg *.jpeg *.PNG *.JPG", nullptr, nullptr},
    {"kdialog", "--getopenfilename", ".", "*.png *.jpg *.jpeg", nullptr},
}};

class DesktopFileChooser final : public FileChooser {
 public:
  ~DesktopFileChooser() override { close(); }

  void open(Done done) override {
    close();
    for (const auto& command : kDialogs) {
      const auto flags = GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE);
      dialog_ = g_subprocess_newv(command.data(), flags, nullptr);
      // Null means that the program could not be started, so the next one is tried. If none
      // starts, the callback is not kept and hears nothing.
      if (!dialog_) continue;
      done_ = std::move(done);
      return;
    }
    cclog("there is no file chooser; drop a picture on the window instead");
  }

  void close() override {
    if (!dialog_) return;
    // Has no effect on a program that has already exited, so the end of a normal choice can pass
    // through here too.
    g_subprocess_send_signal(dialog_, SIGTERM);
    g_object_unref(std::exchange(dialog_, nullptr));
    output_.clear();
    done_ = nullptr;
  }

  void poll() override {
    if (!dialog_) return;
    std::array<char, 4096> bytes;
    GError* error = nullptr;
    const gssize count = g_pollable_input_stream_read_nonblocking(
        G_POLLABLE_INPUT_STREAM(g_subprocess_get_stdout_pipe(dialog_)), bytes.data(), bytes.size(), nullptr, &error);
    const bool waiting = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
    g_clear_error(&error);
    if (count > 0) output_.append(bytes.data(), count);
    // After data, or while none is ready, a later poll reads on. A count of zero is the end of the
    // output; any other error ends the dialog as well.
    if (count > 0 || waiting) return;

    // The line end is cut off; without one, find gives npos and the whole text is taken.
    const std::string path = output_.substr(0, output_.find('\n'));
    // Taken out before close, which clears it. Closing first also lets the callback open a new
    // dialog.
    const Done done = std::move(done_);
    close();
    guarded([&] { done(path.empty() ? std::nullopt : std::optional(path)); });
  }

 private:
  GSubprocess* dialog_ = nullptr;
  std::string output_;
  Done done_;
};

}  // namespace

std::shared_ptr<FileChooser> makeDesktopFileChooser() { return std::make_shared<DesktopFileChooser>(); }

}  // namespace stockade
