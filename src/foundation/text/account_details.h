// The fields that an account keeps besides its name and password, as the account forms take them. The forms and the
// server hold them to the same rules, since any program can send the server anything.
#pragma once

#include <cstddef>
#include <string_view>

namespace stockade {

// The longest address that mail can carry; the e-mail box itself has no length of its own.
inline constexpr std::size_t kLongestEmail = 254;
inline constexpr std::size_t kMobileNumberBytes = 11;
// The characters of the question's and the answer's boxes, which take ASCII letters and digits alone.
inline constexpr std::size_t kLongestSecurityText = 20;
// The lost-password form's question box takes more, for a question that the details form once took longer; it sends
// ASCII letters and digits alone, as the others.
inline constexpr std::size_t kLongestAskedQuestion = 45;

// Nothing, or an address (`tools::isEmailRegular`) of at most `kLongestEmail` bytes.
bool isEmailField(std::string_view email);
// Nothing, or so many bytes that read as a numeral of any kind, with a sign or an exponent too, and no control.
bool isMobileField(std::string_view mobile);
// The security question or its answer: 1 to `kLongestSecurityText` ASCII letters and digits.
bool isSecurityText(std::string_view text);
// The question that the lost-password form sends: 1 to `kLongestAskedQuestion` ASCII letters and digits.
bool isAskedQuestion(std::string_view question);

}  // namespace stockade
