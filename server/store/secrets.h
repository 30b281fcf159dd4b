// Passwords and security answers are kept only as salted scrypt hashes.
#pragma once

#include <string>
#include <string_view>

namespace stockade::server {

// "cost:salt:hash", so that a hash outlives a change of the cost. `cost` is the binary logarithm of scrypt's N.
std::string hashSecret(std::string_view secret, int cost);

// Nothing matches an empty hash.
bool matchesHash(std::string_view secret, std::string_view hash);

// Hexadecimal digits that nobody can guess.
std::string randomDigits(int count);

}  // namespace stockade::server
