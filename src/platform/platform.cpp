/*
 * Builds the one Platform from settings and devices, and leads the layer's free accessors to it
 * through the pointer `living`. Parts owns everything, and several of its members are built from
 * earlier ones, so their order counts. Platform::poll drives the work: posted callbacks first,
 * then the version service, sockets, requests, file chooser, network and push. Accessors that go
 * through `parts()` fail when there is no Platform, whereas the two log writers answer false and
 * the LocalStorage getters find nothing.
 */
#include "platform/platform.h"

#include <optional>
#include <vector>

#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"
#include "platform/device/bridge.h"
#include "platform/device/device_log.h"
#include "platform/device/file_chooser.h"
#include "platform/device/message_push.h"
#include "platform/device/network_watch.h"
#include "platform/net/client_socket.h"
#include "platform/net/http.h"
#include "platform/services/photo_image.h"
#include "platform/services/version2.h"
#include "platform/storage/credentials.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/log_files.h"

namespace stockade {
namespace {

// Afterwards no pointer is empty, so the code below dereferences the devices without a check. The
// two credential stores are separate objects, so a password kept in one does not show in the
// other.
Devices completed(Devices devices) {
  if (!devices.gameSocket) devices.gameSocket = makeTcpSocket();
  if (!devices.gateSocket) devices.gateSocket = makeTcpSocket();
  if (!devices.http) devices.http = makeHttpClient();
  if (!devices.credentials) devices.credentials = std::make_shared<CredentialStore>();
  if (!devices.channelCredentials) devices.channelCredentials = std::make_shared<CredentialStore>();
  if (!devices.notifier) devices.notifier = std::make_shared<Notifier>();
  if (!devices.fileChooser) devices.fileChooser = std::make_shared<FileChooser>();
  if (!devices.network) devices.network = std::make_shared<NetworkWatch>();
  return devices;
}

constexpr const char* kErrorLogName = "vudezoz.log";
constexpr const char* kPacketLogName = "test_pack.log";

Bridge bridgeOf(DeviceFacts device) {
  Bridge bridge;
  bridge.device = std::move(device);
  return bridge;
}

}  // namespace

// Members are built from top to bottom and destroyed in reverse. `preferences` needs `folders`,
// the bridge detects its device facts with `preferences`, and `push` needs both the notifier and
// the bridge's udid. Moving a member above one that it uses would hand it an object not yet built.
struct Platform::Parts {
  Parts(Settings settings, Devices devices) : settings(std::move(settings)), devices(completed(std::move(devices))) {}

  Settings settings;
  Devices devices;
  // Stands above the other parts so that the facts are in force before those are built and until
  // they are gone.
  ScopedPlatformFacts facts{settings.facts};
  DeviceLog deviceLog;
  UserFolders folders = UserFolders::make(settings.home);
  LogFile errorLog{folders.writable + kErrorLogName};
  LogFile packetLog{folders.writable + kPacketLogName};
  KeyValueStore preferences{folders.documents + "preferences.db"};
  // Empty until localStorageInit and again after localStorageFree.
  std::optional<KeyValueStore> playerStore;
  Bridge bridge = bridgeOf(DeviceFacts::detect(preferences));
  MessagePush push{*devices.notifier, util::MD5String("push" + bridge.device.udid)};
  Version2 version{preferences, folders.documents + "updates", settings.dataVersion};
  PhotoImage photos{*devices.fileChooser, folders.documents + "headImage/"};
  std::vector<std::function<void()>> posted;
};

namespace {

Platform::Parts* living = nullptr;

Platform::Parts& parts() {
  require(living, "there is no Platform");
  return *living;
}

// Null both without a Platform and while no player's store is open, so callers need only one test.
KeyValueStore* playerStore() { return living && living->playerStore ? &*living->playerStore : nullptr; }

}  // namespace

// Works out the folder from `settings` itself, so no Platform has to live yet. The sockets and
// HTTP stay empty here and are filled by `completed`.
Devices desktopDevices(const Settings& settings) {
  const std::string profile = UserFolders::make(settings.home).documents;
  return {.credentials = makeKeyringStore(profile),
          .notifier = makeDesktopNotifier(),
          .fileChooser = makeDesktopFileChooser(),
          .channelCredentials = makeKeyringStore(profile + "channel", kChannelPasswordEntry),
          .network = makeDesktopNetworkWatch()};
}

Platform::Platform(Settings settings, Devices devices) {
  // Comes before Parts is built, so that a second Platform never opens the first one's logs and
  // stores.
  require(!living, "only one Platform may live at a time");
  parts_ = std::make_unique<Parts>(std::move(settings), std::move(devices));
  // Set only once Parts is complete: if building it throws, `living` stays null. Constructors of
  // the parts therefore cannot use the accessors of this file that need a Platform.
  living = parts_.get();
  cclog("The error reports go to {}{}, the packet log to {}{}", parts_->folders.writable, kErrorLogName,
        parts_->folders.writable, kPacketLogName);
}

// The body runs before `parts_` is destroyed, so destructors of the parts already find no living
// Platform.
Platform::~Platform() { living = nullptr; }

void Platform::poll() {
  // The list is taken out first, so a callback may post another without disturbing the loop; the
  // new one waits for the next poll.
  for (const auto& callback : std::exchange(parts_->posted, {})) guarded(callback);
  const Devices& devices = parts_->devices;
  // Comes before the HTTP poll, so a package request whose waiting time is over is sent and polled
  // in the same pass.
  parts_->version.poll();
  devices.gameSocket->poll();
  devices.gateSocket->poll();
  devices.http->poll();
  devices.fileChooser->poll();
  if (const std::optional<NetworkStatus> network = devices.network->poll()) parts_->bridge.setNetwork(*network);
  parts_->push.poll();
}

// An update download that still waits for its start time is not counted; once sent, it counts
// through the HTTP client.
bool Platform::busy() const {
  const Devices& devices = parts_->devices;
  return !parts_->posted.empty() || devices.gameSocket->busy() || devices.gateSocket->busy() || devices.http->busy();
}

Settings& Platform::mutableSettings() { return parts_->settings; }

void postToNextPoll(std::function<void()> callback) { parts().posted.push_back(std::move(callback)); }

const Settings& settings() { return parts().settings; }
const UserFolders& userFolders() { return parts().folders; }
KeyValueStore& preferences() { return parts().preferences; }
CredentialStore& credentials() { return *parts().devices.credentials; }
CredentialStore& channelCredentials() { return *parts().devices.channelCredentials; }
HttpClient& http() { return *parts().devices.http; }
Bridge& bridge() { return parts().bridge; }
DeviceLog& deviceLog() { return parts().deviceLog; }
ClientSocket& clientSock::getGsInstance() { return *parts().devices.gameSocket; }
ClientSocket& clientSock::getGateInstance() { return *parts().devices.gateSocket; }
MessagePush& MessagePush::getMessagePushInstance() { return parts().push; }
Version2& Version2::getVersionInstance() { return parts().version; }
PhotoImage& PhotoImage::instance() { return parts().photos; }

// Unlike the accessors above, the log writers may be called without a Platform; they then return
// false.
bool writeFile(std::string_view text) { return living && living->errorLog.append(text); }
bool writeFileTestPack(std::string_view text) { return living && living->packetLog.append(text); }

namespace LocalStorage {

// A store that is already open is closed before the new one is opened, since `emplace` destroys
// the old value first.
void localStorageInit(const std::string& path) { parts().playerStore.emplace(path); }

// Does nothing without a Platform, so it may be called during or after shutdown.
void localStorageFree() {
  if (living) living->playerStore.reset();
}

bool isOpen() { return playerStore() != nullptr; }

std::optional<std::string> localStorageGetItem(std::string_view key) {
  return isOpen() ? playerStore()->get(key) : std::nullopt;
}

// A missing item is read as empty text, so it gives the same result as an item stored empty.
std::optional<double> localStorageGetNumber(std::string_view key) {
  return toNumber(localStorageGetItem(key).value_or(""));
}

void localStorageSetItem(std::string_view key, std::string_view value) {
  if (isOpen()) playerStore()->set(key, value);
}

// Numbers are stored as text, so both getters can read them.
void localStorageSetItem(std::string_view key, double number) { localStorageSetItem(key, numberText(number)); }

void localStorageRemoveItem(std::string_view key) {
  if (isOpen()) playerStore()->remove(key);
}

}  // namespace LocalStorage

}  // namespace stockade
