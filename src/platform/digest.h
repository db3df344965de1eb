#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace emberkeep {

enum class DigestAlgorithm { Sha256, Md5, Sha1, Sha512 };

/// A digest computed over data that arrives in pieces. Throws `std::runtime_error` when the crypto library
/// refuses the algorithm.
class Digest {
 public:
  explicit Digest(DigestAlgorithm algorithm);

  void update(std::string_view bytes);

  /// The digest of everything fed so far, in lower-case hexadecimal. Ends the computation.
  [[nodiscard]] std::string finish_hex();

 private:
  std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};

/// The digest of `bytes` in lower-case hexadecimal.
[[nodiscard]] std::string hex_digest(DigestAlgorithm algorithm, std::string_view bytes);

/// Two lower-case hexadecimal digits per byte.
[[nodiscard]] std::string to_hex(std::span<const unsigned char> bytes);

}  // namespace emberkeep
