// The real client, off screen and on a virtual clock, with a local server of its own unless another is named.
#pragma once

#include <chrono>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/grid/cell_layer.h"
#include "server/local_server.h"
#include "server/net/sockets.h"
#include "tools/drive/driver.h"
#include "tools/drive/holdings.h"

namespace stockade {

class Client;
class CredentialStore;
struct CastleGifts;
class Commands;

struct GameOptions {
  server::Preset preset = server::Preset::kStarter;
  bool regional = false;              // The Vietnamese edition, which is channel 7.
  std::vector<std::string> settings;  // Changes to settings.json, such as "g_hotfix=false".
  std::filesystem::path home;         // Keeps both sides' files and the time. Empty for a folder that goes at the end.
  std::string services;               // Of a server in another process.
  // Against such a server, the clock keeps to the real one, by which that server goes, so that the timers of both sides
  // end together; otherwise it runs ahead as the frames go.
  bool keepsRealTime = false;
  bool inWindow = false;
  bool keyring = false;  // The desktop's keyring in place of one in memory; it must be unlocked.
  // Campaign stages whose village the local server takes from a stage module of the stage editor.
  std::map<int, std::filesystem::path> stageModules;
  // A new account's login plays the tutorial's story and then skips the tutorial, as its hidden button lets a player.
  // With this, it leaves the tutorial to the caller.
  bool playsTutorial = false;
  // The news that greets each start stays until it is closed; otherwise the driver puts it away at once.
  bool keepsNews = false;
  // Whether the desktop names a browser, as a player's usually does. The driver's browser opens nothing: it only keeps
  // the addresses that it was given (GameDriver::browsed).
  bool namesBrowser = true;
};

class BrowserStandIn;

namespace detail {
// Stands before the Driver among the bases, which needs the clock.
struct GameGround {
  explicit GameGround(GameOptions given);
  ~GameGround();

  GameOptions options;
  bool isHomeTemporary;
  VirtualClock clock;
};
}  // namespace detail

// It starts on the start-up scene. All that the network can deliver is delivered before each frame.
class GameDriver : private detail::GameGround, public Driver {
 public:
  static constexpr const char* kPassword = "secret12";

  explicit GameDriver(GameOptions options = {});
  ~GameDriver();

  // From the start-up scene to the village, by touches; the account is registered if there is none. The name needs 6
  // to 16 letters or digits. On a channel with a login of its own, the driver plays that.
  void login(const std::string& name = "tester");
  // Until a home scene shows and its curtain is open.
  void waitForVillage();
  // Skips a running tutorial by the story's hidden button, and waits for the village that the server holds.
  void skipTutorial();
  // Has strangers of another network answer the password of an account of the driver's own server wrong until a
  // stranger must wait: a client that the account does not know, as a new phone, then waits in line for its check.
  void guessAt(const std::string& name);
  // Taps the cross beside a building that is being placed, if one is.
  void cancelPlacing();
  // Goes to another player's village as a friend's list does, and waits until it shows.
  void visit(int playerId);

  // These first drag the map, if that is needed to bring the tile clear of the HUD. `showTile` answers where it is
  // then.
  Point showTile(GridCell tile);
  void tapTile(GridCell tile) { tap(showTile(tile)); }
  void dragTile(GridCell from, GridCell to);
  // Taps a building of that sub type, the first by id or a later one, until its action bar is up. Answers its id.
  int selectBuilding(int subType, int index = 0);

  // The monkey, followed by more of it until the player's own village shows; then a new run of the client must log in
  // as the same account and show the same buildings where they stood, the same gems, clan and friends, and every
  // message of the chat once.
  void soak(std::uint32_t seed, int count);
  // The refusals of its own server since it was asked last that no answer tells the player of, as one text.
  std::optional<std::string> untoldRefusals();

  // What the soak compares: the account, its buildings, gems, clan, friends and chat as the client holds them now.
  void rememberHoldings();
  // After a new login, that it shows what was remembered; `who` opens the failure's words.
  void expectHoldings(std::string_view who);

  // The next run of the program, with the same home and keyring.
  void restartClient();
  // The server comes back on the same ports, with what it had stored.
  void stopServer();
  void startServer();
  void restartServer();

  // A ScriptError while it is stopped, and when it runs elsewhere.
  server::LocalServer& server() const;
  bool hasServer() const { return server_ != nullptr; }
  // The name by which the server knows the account that logged in last.
  std::string account() const;
  const std::filesystem::path& home() const { return options.home; }
  bool regional() const { return options.regional; }
  // From now on the news that shows stays until it is closed, as with GameOptions::keepsNews, or goes at once.
  void keepNews(bool keeps) { options.keepsNews = keeps; }
  // The addresses that the client gave the desktop's browser, oldest first.
  const std::vector<std::string>& browsed() const;
  VirtualClock& gameTime() { return clock; }

  // Adds "login", "restart" and their like. What they print goes to `out`.
  void defineCommands(Commands& commands, std::ostream& out);

 private:
  void deliver();
  void waitForOtherProcess();
  void followRealTimeWhileAnswerAwaited();
  void keepToRealTime();
  void loginWithOwnAccount(const std::string& name);
  // Through the channel's sign-in form, as a player types into it.
  void signInToChannel(const std::string& name);
  // Taps the close or cancel button drawn last, that of the window on top, as a player does where the back key does
  // nothing. False when none shows.
  bool closeTopWindow();
  // Asks for the friend list and waits for it.
  void refreshFriends();
  void refreshRecords();
  // In the player's own village, touches on, and nothing being bought.
  bool isAtHome() const;

  server::ServerOptions serverOptions_;
  std::unique_ptr<server::LocalServer> server_;
  // While the server is stopped, its ports, bound but refusing, so that no other server on this machine is given them
  // meanwhile: the client, which tries them again and again, would log in there.
  std::vector<server::ListeningSocket> heldPorts_;
  std::string servicesUrl_;
  std::shared_ptr<CredentialStore> keyring_;
  std::shared_ptr<CredentialStore> channelKeyring_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<BrowserStandIn> browser_;
  ClientSocket::Traffic awaited_;
  std::optional<Holdings> remembered_;
  // Clan mates may give to the player's call after the look, while the new login loads, as robots do.
  std::unique_ptr<CastleGifts> giftsSinceRemembered_;
  std::string rememberedAccount_;
  bool tutorialWasOver_ = true;
  std::chrono::steady_clock::time_point lastFrameAt_ = std::chrono::steady_clock::now();
};

}  // namespace stockade
