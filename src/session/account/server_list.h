// The version service's lists of game servers and of sign-in rewards, and the choice of a server.
#pragma once

#include <string>
#include <vector>

#include "session/account/account.h"

namespace stockade {

// Any other number counts as open.
enum ServerStatus : int {
  SERVER_NEW = 1,
  SERVER_RECOMMENDED = 2,
  SERVER_NORMAL = 3,
  SERVER_FULL = 4,
  SERVER_MAINTENANCE = 5,
};

namespace global {
// The account screens show the server bar, as they do when they were opened from the settings.
inline bool& showSvrList = perRun(false);
}  // namespace global

class ServerListListener {
 public:
  virtual ~ServerListListener() = default;
  // global::g_server_list has been replaced.
  virtual void setServerList() = 0;
};

// The kind of server list that this channel and device ask for.
int getStype();
void requestServerList(int serverType);
// Asks for the server list and, when hot update is on, for a version check.
void verifyResource2();

// The service's answers; docs/platform.md gives their forms. A list that stays empty is filled from the stored copy.
void OnGetServer(bool success, const std::string& listText);
void OnGetDayRewardList(bool success, const std::string& rewardText);

std::vector<ServerEntry> serversInOrder();
// Remembers the choice, ends a connection to the server before, and aims the next at this one.
void chooseServer(const ServerEntry& server);
// Chooses the remembered server again if it is listed, or the first one if none is remembered.
void settleServerChoice();
// Whether the chosen server is listed and not under maintenance.
bool isChosenServerOpen();

}  // namespace stockade
