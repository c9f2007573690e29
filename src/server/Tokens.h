#pragma once
// Secrets and hashes: tokens of 256 bits from the OS random source, kept
// only as their SHA-256 and compared in constant time.

#include <string>

namespace qsrv {

std::string randomHex(std::size_t bytes);  // 2 * bytes lower-case hex digits
std::string sha256Hex(const std::string& data);
bool sameSecret(const std::string& a, const std::string& b);  // constant time for equal lengths
// A token as clients write it: 64 lower-case hex digits.
bool wellFormedToken(const std::string& token);
// An id from outside (1..40 of [A-Za-z0-9_-]); an idempotency key has up to 64.
bool wellFormedId(const std::string& id, std::size_t maxLength = 40);

}  // namespace qsrv
