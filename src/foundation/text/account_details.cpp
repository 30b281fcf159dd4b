/*
 * Checks account fields by length and by character; the e-mail and mobile fields may be left
 * empty, while the question and answer may not.
 */
#include "foundation/text/account_details.h"

#include "foundation/text/shown_names.h"
#include "foundation/text/text_tools.h"

namespace stockade {
namespace {

bool isHexNumeral(std::string_view numeral) {
  if (numeral.starts_with('+') || numeral.starts_with('-')) numeral.remove_prefix(1);
  // The size test refuses a bare "0x", which has no digits.
  return (numeral.starts_with("0x") || numeral.starts_with("0X")) && numeral.size() > 2 &&
         numeral.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string_view::npos;
}

}  // namespace

bool isEmailField(std::string_view email) {
  return email.empty() || (email.size() <= kLongestEmail && tools::isEmailRegular(email));
}

bool isMobileField(std::string_view mobile) {
  // The length is that of the untrimmed text, so space around a hexadecimal numeral counts towards
  // the 11 bytes.
  return mobile.empty() || (mobile.size() == kMobileNumberBytes && isCleanText(mobile) &&
                            (toNumber(mobile) || isHexNumeral(trimmed(mobile))));
}

bool isSecurityText(std::string_view text) {
  return !text.empty() && text.size() <= kLongestSecurityText && tools::checkAccPwdValid(text);
}

bool isAskedQuestion(std::string_view question) {
  return !question.empty() && question.size() <= kLongestAskedQuestion && tools::checkAccPwdValid(question);
}

}  // namespace stockade
