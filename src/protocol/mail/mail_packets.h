// The system mails of the inbox.
#pragma once

#include <string>
#include <vector>

#include "protocol/bag/goods_layout.h"
#include "protocol/wire.h"

namespace stockade {

enum MailType : int { MAIL_TYPE_REWARD = 1, MAIL_TYPE_NOTICE = 2 };

struct SysMail {
  int msgTime = 0;  // Also the key by which its reward is claimed.
  int mailType = 0;
  std::string info;
  std::vector<RewardEntry> reward_list;
  GoodsList goods_list;
  int isNew = 1;
  int got_reward = 0;

  void contentLayout(auto& wire) {
    wire.i32(msgTime);
    wire.i8(mailType);
    wire.str(info);
    wire.list16(reward_list);
    layOutGoods(wire, goods_list);
  }

  void layout(auto& wire) {
    contentLayout(wire);
    wire.i8(isNew);
    wire.i8(got_reward);
  }
};

// The mails kept from before this login.
struct SysMailPush {
  static constexpr PacketId kId = S2C_SEND_SYS_MAIL;
  std::vector<SysMail> mails;

  void layout(auto& wire) { wire.list16(mails); }
};

struct NewSysMailPush {
  static constexpr PacketId kId = S2C_SEND_ADD_SYS_MAIL;
  std::vector<SysMail> mails;

  void layout(auto& wire) {
    wire.list16(mails, [&](SysMail& mail) { mail.contentLayout(wire); });
  }
};

struct MailRewardRequest {
  static constexpr PacketId kId = C2S_GET_MAIL_REWARD;
  int msgTime = 0;

  void layout(auto& wire) { wire.i32(msgTime); }
};

struct MailRewardReply {
  static constexpr PacketId kId = S2C_GET_MAIL_REWARD;
  int result = 0;
  int msgTime = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(msgTime);
  }
};

}  // namespace stockade
