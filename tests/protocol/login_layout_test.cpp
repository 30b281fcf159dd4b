// Client and server share the layouts, so a round trip proves little: these bytes are written out by hand.
#include <gtest/gtest.h>

#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "protocol/gate/gate_packets.h"
#include "tests/support/protocol/hex_bytes.h"

namespace stockade {
namespace {

TEST(LoginLayout, TheRequestCarriesAccountAndDevice) {
  const Packet packet = encode(LoginRequest{"ann", "pw", 1, "", "net", NETWORK_WIFI, "os", "pc", "id7"});
  EXPECT_EQ(packet.id, C2S_LOGIN);
  EXPECT_EQ(packet.body, hexBytes("0003'ann' 0002'pw' 01 0000 0003'net' 01 0002'os' 0002'pc' 0003'id7'"));
}

TEST(LoginLayout, FieldsFollowOnlyTheirOwnResult) {
  EXPECT_EQ(decode<LoginReply>(hexBytes("02 0104")).value().playersAhead, 260);
  EXPECT_TRUE(decode<LoginReply>(hexBytes("00")));
  EXPECT_FALSE(decode<LoginReply>(hexBytes("02")));
  EXPECT_TRUE(decode<EnterReply>(hexBytes("04")));
  EXPECT_TRUE(decode<GetRoleReply>(hexBytes("01")));
  EXPECT_EQ(decode<GateChannelLoginReply>(hexBytes("01 0002'id'")).value().accountId, "id");

  const auto role = decode<GetRoleReply>(hexBytes("00 00010002 0003'Ann' 0007 0002")).value();
  EXPECT_EQ(std::tie(role.playerId, role.name, role.level, role.sex), std::tuple(65538, "Ann", 7, 2));
}

TEST(LoginLayout, EnterCarriesTheRole) {
  const auto reply = decode<EnterReply>(
      hexBytes("00 0003'Ann' 000c 02 00000064 000001f4 00000e10 000004b0 00000009 0004'Oaks' 03 0000002a"));
  EXPECT_EQ(reply.value().role, (RoleInfo{"Ann", 12, 100, 500, 3600, 1200, 9, "Oaks", 3, 42}));
  EXPECT_EQ(reply->sex, 2);
}

TEST(LoginLayout, TheNameIsSentTwiceToRegisterAndToChangeThePassword) {
  EXPECT_EQ(encode(RegisterRequest{"ann", "pw", "a@b"}).body, hexBytes("0003'ann' 0002'pw' 0003'ann' 0003'a@b'"));
  EXPECT_EQ(encode(ModifyPwdRequest{"ann", "old", "new"}).body, hexBytes("0003'ann' 0003'old' 0003'new' 0003'ann'"));
}

TEST(LoginLayout, PhotoNamesArriveAsPlainFileNamesOrNotAtAll) {
  const auto list = decode<FriendInfoListPush>(
      hexBytes("02 00000001 0003'abc' 00000005  00000002 0006'../key' 00000006  0002'hi' 0000"));
  EXPECT_EQ(list.value().photos.at(0).photo, (tPhotoInfo{"abc.png", 5, 5}));
  EXPECT_EQ(list->photos.at(1).photo, (tPhotoInfo{"", 0, 6}));
  EXPECT_EQ(decode<FriendInfoListPush>(hexBytes("ff 0002'hi' 0000")).value().signature, "hi");
}

}  // namespace
}  // namespace stockade
