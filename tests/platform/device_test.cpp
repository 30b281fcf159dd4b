/*
 * Checks the layer between the game and the device: the bridge and its callbacks, the network, the
 * log, the desktop's applications, reminders and the choice of a photo. Most tests set up a
 * TestPlatform, register a callback, cause an event and then poll, because answers are handed over
 * in a poll and not inside the call that asked for them. Files go into temporary folders, and
 * settings shared by the whole process, such as the log sink or the search path, are put back
 * where later tests would feel them.
 */
#include <gmock/gmock.h>

#include "foundation/diagnostics/error_reports.h"
#include "foundation/platform_facts.h"
#include "foundation/time/clock.h"
#include "platform/device/bridge.h"
#include "platform/device/device_log.h"
#include "platform/device/file_chooser.h"
#include "platform/device/network_watch.h"
#include "platform/device/programs.h"
#include "platform/services/photo_image.h"
#include "platform/storage/files.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/platform/test_platform.h"

namespace stockade {
namespace {

using testing::ElementsAre;

TEST(Bridge, AScriptedSdkAnswersInALaterPoll) {
  TestPlatform platform;
  std::string loggedIn;
  util::set_open_login_cbfun([&](bool, const std::string& user, const std::string&) { loggedIn = user; });
  bridge().script = [](const Bridge::Call& call) {
    bridge().callbacks.openLogin(true, call.arguments.at(0), "session");
  };

  util::open_login(1);
  // Nothing may be told from within open_login. Until the answer is delivered the platform counts
  // as busy, and one poll is enough to deliver it.
  EXPECT_EQ(loggedIn, "");
  EXPECT_TRUE(platform->busy());
  platform->poll();
  EXPECT_EQ(loggedIn, "1");
}

TEST(Bridge, GivesTheDevicesFacts) {
  TestPlatform platform;
  const std::string udid = util::get_udid();
  platform.restart();
  // The id has to outlast a restart, so it cannot be drawn anew at each start.
  EXPECT_EQ(util::get_udid(), udid);
  EXPECT_EQ(util::MD5String("abc"), "900150983cd24fb0d6963f7d28e17f72");

  // For access an empty file is as good as a missing one: it answers yes only where there is
  // something to read.
  writeWholeFile(platform.home / "empty", "");
  writeWholeFile(platform.home / "full", "x");
  EXPECT_TRUE(util::access(platform.home / "full"));
  EXPECT_FALSE(util::access(platform.home / "empty"));
  EXPECT_FALSE(util::access(platform.home / "missing"));
}

TEST(Bridge, TellsTheNetworkByNameAndItsChangesByNumberInTheNextPoll) {
  TestPlatform platform;
  std::vector<int> told;
  util::set_NetStauts_cbfun([&](int status) { told.push_back(status); });
  std::vector<std::string> names;
  for (const NetworkStatus status : {NetworkStatus::Offline, NetworkStatus::Wifi, NetworkStatus::Wwan}) {
    // The name changes at once, while the number waits for the poll. Three changes before a single
    // poll are told as three numbers in their order, not as the last state alone.
    bridge().setNetwork(status);
    names.push_back(util::get_network());
  }
  EXPECT_THAT(names, ElementsAre("none", "wifi", "3g/gprs"));
  EXPECT_TRUE(told.empty());
  platform->poll();
  EXPECT_THAT(told, ElementsAre(1, 2, 3));
}

// The machine's own word of a change reaches the game as the bridge's, and only a change is told.
TEST(Bridge, TellsTheChangesThatTheMachinesNetworkWatchSees) {
  TestPlatform platform;
  std::vector<int> told;
  util::set_NetStauts_cbfun([&](int status) { told.push_back(status); });
  // This poll comes before any change and tells nothing, as do the repeated polls below.
  platform->poll();
  platform.network->next = NetworkStatus::Offline;
  platform->poll();
  EXPECT_EQ(util::get_network(), "none");
  platform->poll();
  platform.network->next = NetworkStatus::Wwan;
  platform->poll();
  platform->poll();
  EXPECT_THAT(told, ElementsAre(1, 3));
  EXPECT_EQ(util::get_network(), "3g/gprs");
}

// A link as the kernel lists it: its flags in hexadecimal, and what kind of device it is.
void addLink(const TempFolder& links, const std::string& name, std::string_view flags, std::string_view devtype = "") {
  std::filesystem::create_directories(links / name);
  writeWholeFile(links / name / "flags", fmt::format("{}\n", flags));
  // A link without a device type gets no DEVTYPE line at all, rather than an empty one.
  writeWholeFile(links / name / "uevent", devtype.empty() ? fmt::format("INTERFACE={}\n", name)
                                                          : fmt::format("DEVTYPE={}\nINTERFACE={}\n", devtype, name));
}

TEST(NetworkWatch, TellsTheNetworkByTheLinksThatCarry) {
  // 0x1043 contains both 0x40 and 0x1, so that link carries. 0x1003 lacks 0x40, and 0x49 contains
  // both but also 0x8, so it is passed over. When a cable and a modem both carry, the cable
  // decides the answer.
  struct Link {
    std::string_view name, flags, devtype;
  };
  // In the flags 0x1 is up, 0x40 running, that is with a carrier, and 0x8 the loopback.
  const struct {
    const char* what;
    std::vector<Link> links;
    NetworkStatus network;
  } cases[] = {
      {"no links", {}, NetworkStatus::Offline},
      {"the loopback alone", {{"lo", "0x49"}}, NetworkStatus::Offline},
      {"a cable without a carrier", {{"lo", "0x49"}, {"eth0", "0x1003"}}, NetworkStatus::Offline},
      {"a cable", {{"lo", "0x49"}, {"eth0", "0x1043"}}, NetworkStatus::Wifi},
      {"a wireless network", {{"wlan0", "0x1043", "wlan"}}, NetworkStatus::Wifi},
      {"a modem", {{"eth0", "0x1003"}, {"wwan0", "0x1041", "wwan"}}, NetworkStatus::Wwan},
      {"a modem beside a cable", {{"wwan0", "0x1041", "wwan"}, {"eth0", "0x1043"}}, NetworkStatus::Wifi},
      {"a modem that is down", {{"wwan0", "0x1000", "wwan"}}, NetworkStatus::Offline},
      {"unreadable flags", {{"eth0", "up"}}, NetworkStatus::Offline},
  };
  for (const auto& [what, links, network] : cases) {
    SCOPED_TRACE(what);
    // Each case needs a folder of its own, or the links of the case before would be counted too.
    const TempFolder folder;
    for (const Link& link : links) addLink(folder, std::string(link.name), link.flags, link.devtype);
    EXPECT_EQ(networkOfLinks(folder.path()), network);
  }
  EXPECT_EQ(networkOfLinks("/nonexistent/links"), NetworkStatus::Offline);
}

// The news opens with the desktop's browser, and says so only where the desktop names an application for the address;
// whether it names one is asked without starting it.
// The console of the other phone is its device log; on any other system it is the log's sink.
TEST(DeviceLog, TakesTheConsoleOnTheOtherPhoneAndNowhereElse) {
  TestPlatform platform;
  // setLogSink returns the sink that it replaces. It has to be put back before the test ends,
  // because the lambda refers to a local vector.
  const LogSink before = setLogSink(nullptr);
  std::vector<std::string> sunk;
  setLogSink([&sunk](std::string_view line) { sunk.emplace_back(line); });
  cclog("on the desktop");
  {
    // The facts hold for this block alone, so the same cclog reaches the sink before it and the
    // device log inside it.
    const ScopedPlatformFacts phone({.android = true});
    cclog("on the phone");
    GlobalErrorHandler().handle("src/x.cpp:3: broken", "src/x.cpp:3");
  }
  setLogSink(before);

  EXPECT_THAT(sunk, ElementsAre("on the desktop"));
  const std::vector<std::string> device = deviceLog().lines();
  ASSERT_EQ(device.size(), 2u);
  EXPECT_EQ(device[0], "on the phone");
  EXPECT_THAT(device[1], testing::HasSubstr("SCRIPT ERROR: src/x.cpp:3: broken"));
}

TEST(Desktop, OpensAnAddressOnlyWithAnApplicationForItsScheme) {
  TestPlatform platform;
  const std::filesystem::path data = platform.home / "share";
  const std::filesystem::path config = platform.home / "config";
  std::filesystem::create_directories(data / "applications");
  std::filesystem::create_directories(config);
  // The command named here, true, does nothing and succeeds, so an address can be opened without
  // any window appearing.
  writeWholeFile(data / "applications" / "news-reader.desktop",
                 "[Desktop Entry]\nType=Application\nName=News reader\nExec=true %u\n"
                 "MimeType=x-scheme-handler/stockade-news;\n");
  writeWholeFile(config / "mimeapps.list",
                 "[Default Applications]\nx-scheme-handler/stockade-news=news-reader.desktop\n");
  // A desktop of the test's own, read when the first address is opened.
  for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", data},
                                    {"XDG_DATA_DIRS", data},
                                    {"XDG_CONFIG_HOME", config},
                                    {"XDG_CONFIG_DIRS", config}}) {
    // The data and configuration paths, for the user and for the system, all lead into the test's
    // own folders, so an application installed on the machine cannot answer instead.
    setenv(name, value.c_str(), 1);
  }

  EXPECT_TRUE(desktopOpens("stockade-news://today"));
  EXPECT_FALSE(desktopOpens("stockade-rumours://today"));
  EXPECT_FALSE(desktopOpens("no scheme at all"));
  EXPECT_TRUE(openWithDesktop("stockade-news://today"));
  EXPECT_FALSE(openWithDesktop("stockade-rumours://today"));
}

TEST(MessagePush, ShowsOnlyTheLatestReminderOfAKeyAndOnlyOnce) {
  VirtualClock clock;
  TestPlatform platform;
  MessagePush& push = MessagePush::getMessagePushInstance();
  // The polls come at 5, 10 and 15. The first reminder would be due at 1, but the next one with
  // its key takes its place, and the one for the shield is cancelled, so 5 shows nothing. At 10
  // the second is due, and at 15 it must not appear again.
  push.push_message("replaced", 1, "troops");
  push.push_message("ready", 10, "troops");
  push.push_message("cancelled", 1, "shield");
  push.cancel_push("shield");

  for (const std::size_t shown : {0, 1, 1}) {
    clock.advance(5);
    platform->poll();
    EXPECT_EQ(platform.notifier->shown.size(), shown);
  }
  EXPECT_THAT(platform.notifier->shown, ElementsAre("ready"));
}

class PhotoPicker : public testing::Test, WindowServices {
 protected:
  void copyToClipboard(const std::string&) override {}
  void showMessageBox(const std::string&, const std::string&) override {}
  // The result depends on the source's name alone, so a test picks success or failure by what it
  // drops. Since isPicture accepts everything, another name fails only here, at saving.
  bool saveSquarePicture(const std::string& source, const std::string&, int) override { return source == "picture"; }
  bool isPicture(const std::string&) override { return true; }

  static void drop(const std::string& path) {
    Listeners<FileDropListener>::notify(&FileDropListener::onFileDropped, path);
  }

  TempFolder folder;
  Subscription window = Listeners<WindowServices>::add(*this);
  std::vector<std::pair<PhotoEvent, std::string>> reports;
  PhotoImage::Callback note = [this](PhotoEvent code, const std::string& text) { reports.emplace_back(code, text); };
};

TEST_F(PhotoPicker, TakesOneDroppedFileForEachChoice) {
  FileChooser none;
  // Appending an empty name ends the path with a separator, which the joined strings in the
  // expectation need.
  const std::string photoFolder = folder / "";
  PhotoImage photos(none, photoFolder);
  photos.setNetWorkCbFun(note);

  // A choice lasts as long as its subscription: reset gives it up, so the picture dropped next is
  // not taken. Further down the second choice replaces the first, the letter uses it up and
  // cancels it, and the picture after that finds nobody waiting.
  photos.pickAlbumImage("s.png", "b.png", 80, note).reset();
  drop("picture");
  Subscription choice = photos.pickAlbumImage("s.png", "b.png", 80, note);
  choice = photos.pickAlbumImage("s.png", "b.png", 80, note);
  drop("letter");
  drop("picture");
  // No callback is passed for a crop, so its report goes to the one set above, with both paths
  // joined by a bar.
  photos.loadCropImage("s.jpg", "b.jpg");
  drop("picture");

  EXPECT_THAT(reports, ElementsAre(testing::Pair(PhotoEvent::Cancelled, ""),
                                   testing::Pair(PhotoEvent::Cropped, photoFolder + "s.jpg|" + photoFolder + "b.jpg")));
}

TEST_F(PhotoPicker, TakesWhatTheDesktopsDialogPrints) {
  // With only this folder to look in, the stand-in is the only dialog that can start.
  writeWholeFile(folder / "kdialog", "#!/bin/sh\necho picture\n");
  std::filesystem::permissions(folder / "kdialog", std::filesystem::perms::owner_all);
  const auto chooser = makeDesktopFileChooser();
  PhotoImage photos(*chooser, folder / "");
  // The value is copied into a string because setenv may invalidate the pointer that getenv gave.
  // The narrowed path is needed only while the dialog is started, and is put back right after.
  const std::string searchPath = std::getenv("PATH");
  setenv("PATH", folder.path().c_str(), 1);
  const Subscription choice = photos.pickAlbumImage("s.png", "b.png", 80, note);
  setenv("PATH", searchPath.c_str(), 1);

  TestPlatform().pollUntil([&] { return chooser->poll(), !reports.empty(); });
  // saveSquarePicture accepts exactly the word picture, so Picked also shows that the line break
  // printed after it was removed.
  EXPECT_THAT(reports, ElementsAre(testing::Key(PhotoEvent::Picked)));
}

}  // namespace
}  // namespace stockade
