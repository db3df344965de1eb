/*
 * Computes digests through OpenSSL's EVP interface and writes them as hexadecimal text. A Digest
 * starts its context on construction, takes its data through updates and is then finished once;
 * hex_digest runs that whole sequence for data already in memory. A library call that fails
 * becomes an exception.
 */
#include "platform/digest.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace emberkeep {
namespace {

void require_success(bool succeeded) {
  if (!succeeded) throw std::runtime_error("the crypto library could not compute a digest");
}

const EVP_MD* evp_type(DigestAlgorithm algorithm) {
  switch (algorithm) {
    case DigestAlgorithm::Sha256:
      return EVP_sha256();
    case DigestAlgorithm::Md5:
      return EVP_md5();
    case DigestAlgorithm::Sha1:
      return EVP_sha1();
    case DigestAlgorithm::Sha512:
      return EVP_sha512();
  }
  return nullptr;
}

}  // namespace

// The context is tested before it is initialised, since EVP_MD_CTX_new gives null when it cannot
// allocate one. The member already owns it, so it is freed even when this body throws.
Digest::Digest(DigestAlgorithm algorithm) : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
  require_success(context_ && EVP_DigestInit_ex(context_.get(), evp_type(algorithm), nullptr) == 1);
}

void Digest::update(std::string_view bytes) {
  require_success(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) == 1);
}

std::string Digest::finish_hex() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  require_success(EVP_DigestFinal_ex(context_.get(), digest.data(), &length) == 1);
  // The buffer fits the longest digest, so only the first `length` bytes count: 32 for SHA-256,
  // which gives 64 digits.
  return to_hex(std::span(digest).first(length));
}

std::string hex_digest(DigestAlgorithm algorithm, std::string_view bytes) {
  Digest digest(algorithm);
  digest.update(bytes);
  return digest.finish_hex();
}

std::string to_hex(std::span<const unsigned char> bytes) {
  constexpr std::string_view k_digits = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) {
    // The high half goes first: 0xa7 adds "a" (10), then "7".
    text += k_digits[byte >> 4];
    text += k_digits[byte & 0x0f];
  }
  return text;
}

}  // namespace emberkeep
