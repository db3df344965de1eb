/*
 * Decides whether a file on disk was signed with a given Ed25519 key, using minisign's text
 * formats. Key and signature arrive as Base64 around a whole text file whose data lines are Base64
 * again, so both parsers decode twice, with lines_of in between. The verifier checks form,
 * algorithm and key id before it reads the file, then checks two signatures: one over the file or
 * its digest, one over the first signature plus the trusted comment.
 */
#include "shell/updater/minisign.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace emberkeep {
namespace {

// Two algorithm bytes, eight of key id, then the 32-byte key: 42 in all, so the key itself starts
// at offset 10.
constexpr size_t k_key_bytes = 2 + 8 + 32;
constexpr size_t k_signature_bytes = 2 + 8 + 64;
constexpr std::string_view k_untrusted_prefix = "untrusted comment:";
// The final space belongs to the prefix: what follows it is exactly the comment text that the
// global signature covers.
constexpr std::string_view k_trusted_prefix = "trusted comment: ";

std::unexpected<std::string> bad_signature(std::string_view why) {
  return fail("update signature check failed: " + std::string(why));
}

/// The lines of a text file, without their line ends; a final line end adds no empty line.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the given text, so its owner must outlive them. "a\r\nb\n" gives "a" and
  // "b", while a blank line in the middle stays as an empty entry.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool verify_ed25519(const MinisignKey& key, std::span<const unsigned char> signature,
                    std::string_view message) {
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> public_key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.public_key.data(), key.public_key.size()),
      EVP_PKEY_free);
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!public_key || !context) return false;
  // The digest argument is null because Ed25519 hashes internally; OpenSSL wants the whole message
  // in one call for it, not in updates.
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, public_key.get()) != 1) return false;
  // A mismatch gives 0 and other errors may give a negative value, so exactly 1 is the one result
  // that counts as verified.
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

Result<std::string> blake2b_512_of(const Path& file) {
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_blake2b512(), nullptr) != 1)
    return bad_signature("BLAKE2b-512 is not available");
  EK_TRY(read_file_in_chunks(file, [&](std::string_view chunk) -> Result<> {
    if (EVP_DigestUpdate(context.get(), chunk.data(), chunk.size()) != 1) return fail("digest failed");
    return {};
  }));
  // The buffer has room for the largest digest and is then cut to the length reported, 64 bytes
  // for BLAKE2b-512.
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1)
    return bad_signature("the BLAKE2b-512 digest failed");
  digest.resize(length);
  return digest;
}

}  // namespace

std::optional<std::string> decode_base64(std::string_view text) {
  std::string compact;
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
  if (compact.empty() || compact.size() % 4 != 0) return std::nullopt;
  std::string bytes(compact.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(compact.data()),
                                     static_cast<int>(compact.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as decoded zero bytes: "QQ==" returns 3, and taking off 2
  // leaves the single byte "A".
  const size_t padding = compact.ends_with("==") ? 2 : compact.ends_with('=') ? 1 : 0;
  bytes.resize(static_cast<size_t>(length) - padding);
  return bytes;
}

Result<MinisignKey> parse_minisign_key(std::string_view base64_key_file) {
  const auto unreadable = [] {
    return fail("the updater public key cannot be read, so no signature can be checked");
  };
  const std::optional<std::string> file = decode_base64(base64_key_file);
  if (!file) return unreadable();
  std::vector<std::string_view> lines = lines_of(*file);
  // Dropping comments and blank lines must leave one key line, whether or not the text had a
  // comment; two key lines are refused.
  std::erase_if(lines,
                [](std::string_view line) { return line.starts_with(k_untrusted_prefix) || line.empty(); });
  if (lines.size() != 1) return unreadable();
  const std::optional<std::string> key_line = decode_base64(lines.front());
  if (!key_line || key_line->size() != k_key_bytes || key_line->substr(0, 2) != "Ed") return unreadable();

  MinisignKey key;
  std::copy_n(key_line->begin() + 2, key.key_id.size(), key.key_id.begin());
  std::copy_n(key_line->begin() + 10, key.public_key.size(), key.public_key.begin());
  return key;
}

Result<> verify_minisign(const MinisignKey& key, std::string_view base64_signature_file, const Path& file) {
  const std::optional<std::string> text = decode_base64(base64_signature_file);
  if (!text) return bad_signature("the signature is not Base64");
  const std::vector<std::string_view> lines = lines_of(*text);
  // A final line end adds no entry, so a complete file has exactly four: untrusted comment,
  // signature, trusted comment, global signature. The first is checked for its prefix only, as no
  // signature covers it.
  if (lines.size() != 4 || !lines[0].starts_with(k_untrusted_prefix) ||
      !lines[2].starts_with(k_trusted_prefix))
    return bad_signature("the signature file is malformed");

  const std::optional<std::string> signature = decode_base64(lines[1]);
  const std::optional<std::string> global = decode_base64(lines[3]);
  if (!signature || signature->size() != k_signature_bytes || !global || global->size() != 64)
    return bad_signature("the signature file is malformed");
  const std::string algorithm = signature->substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return bad_signature("unknown signature algorithm");
  // The id only tells which key was meant and gives a clearer error; the proof is the signature
  // check further down.
  if (std::memcmp(key.key_id.data(), signature->data() + 2, key.key_id.size()) != 0)
    return bad_signature("the signature was made with another key");

  const auto signature_bytes =
      std::span(reinterpret_cast<const unsigned char*>(signature->data()) + 10, size_t{64});
  std::string message;
  // For "ED" the signed message is the 64-byte digest, for "Ed" the file's own bytes, which are
  // loaded whole.
  if (algorithm == "ED") {
    EK_TRY_ASSIGN(message, blake2b_512_of(file));
  } else {
    auto whole = read_file(file);
    if (!whole) return bad_signature("the file cannot be read: " + whole.error());
    message = *std::move(whole);
  }
  if (!verify_ed25519(key, signature_bytes, message))
    return bad_signature("the file does not match its signature");

  // The global signature covers the 64 raw signature bytes, without algorithm and key id, followed
  // by the comment text. A trusted comment taken from another signature file therefore fails.
  std::string covered(signature->substr(10));
  covered += lines[2].substr(k_trusted_prefix.size());
  const auto global_bytes = std::span(reinterpret_cast<const unsigned char*>(global->data()), global->size());
  if (!verify_ed25519(key, global_bytes, covered)) return bad_signature("the trusted comment does not match");
  return {};
}

}  // namespace emberkeep
