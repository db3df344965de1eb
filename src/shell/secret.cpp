/*
 * Draws random bytes, keeps them as hexadecimal text and compares candidates with that text.
 */
#include "shell/secret.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>

#include "platform/digest.h"

namespace emberkeep {

Result<Secret> Secret::generate() {
  std::array<unsigned char, 32> bytes{};
  if (RAND_priv_bytes(bytes.data(), bytes.size()) != 1) return fail("보안 난수를 만들지 못했습니다.");
  return Secret(to_hex(bytes));
}

bool Secret::matches(std::string_view candidate) const {
  // Sizes are compared first because `CRYPTO_memcmp` reads `hex_.size()` bytes from both sides,
  // past the end of a shorter candidate.
  return candidate.size() == hex_.size() && CRYPTO_memcmp(candidate.data(), hex_.data(), hex_.size()) == 0;
}

}  // namespace emberkeep
