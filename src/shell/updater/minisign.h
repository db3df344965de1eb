#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// A minisign public key: Ed25519, named by an eight-byte key id.
struct MinisignKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> public_key{};
};

/// Reads the Base64 text of a minisign public-key file (a comment line, then the key line). A key line alone
/// is read as well.
[[nodiscard]] Result<MinisignKey> parse_minisign_key(std::string_view base64_key_file);

/// Checks `file` against the Base64 text of a minisign signature file: the key id must be `key`'s, the
/// signature must be Ed25519 over the file ("Ed") or over its BLAKE2b-512 digest ("ED"), and the global
/// signature must cover the signature and the trusted comment. Every failure names the signature.
[[nodiscard]] Result<> verify_minisign(const MinisignKey& key, std::string_view base64_signature_file,
                                       const Path& file);

/// Standard Base64 with padding; white space is skipped. Nothing for any other text.
[[nodiscard]] std::optional<std::string> decode_base64(std::string_view text);

}  // namespace emberkeep
