/*
 * Fills a raid's result and interim requests, with md5 codes over texts made from the summary.
 */
#include "logic/battle/report_sink.h"

namespace stockade {

BattleResultRequest BattleSigner::result(const BattleSummary& summary) const {
  const std::string verifyCode = md5(resultVerifyText(summary, sign, verifyKey));
  // The verify code goes into the extra check, so it comes first.
  return {summary, verifyCode, md5(extraCheckText(summary, sign, verifyCode, extraCheckKey))};
}

BattleTempDataRequest BattleSigner::interim(const BattleSummary& summary, std::vector<replayAction> log) const {
  return {summary, md5(interimVerifyText(summary, sign, verifyKey)), std::move(log)};
}

}  // namespace stockade
