/*
 * Puts a small piece of real work through RE2, yaml-cpp, Brotli and OpenSSL's EVP interface,
 * calling each directly. The tests share no state. Most inputs hold text outside ASCII, and the
 * signature test uses a published vector, so a library that links but lacks its tables or an
 * algorithm fails here.
 */
#include <brotli/decode.h>
#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <re2/re2.h>
#include <yaml-cpp/yaml.h>

#include <array>
#include <string>

#include "platform/digest.h"

// The libraries that scripts/build-windows-sysroot builds from source, each doing its part of the work with
// text the application meets: a broken or half-configured build shows here first.
namespace emberkeep {
namespace {

TEST(WindowsLibraries, Re2KnowsUnicodeClassesAndCaseFolding) {
  // re2's Unicode tables are generated while the library is built.
  std::string name;
  // FullMatch must cover the whole text; only the first word is in a capturing group, so name
  // receives 월드 alone.
  EXPECT_TRUE(RE2::FullMatch("월드 저장", R"((\p{Hangul}+) \p{Hangul}+)", &name));
  EXPECT_EQ(name, "월드");
  // The pattern ends in the final sigma ς while the text ends in Σ, so folding has to join all
  // three forms of the letter, beyond a plain pairing of upper and lower case.
  EXPECT_TRUE(RE2::FullMatch("ΣΊΣΥΦΟΣ", "(?i)σίσυφος"));
  EXPECT_FALSE(RE2::PartialMatch("server", R"(\p{Han})"));
}

TEST(WindowsLibraries, YamlCppReadsAndWritesHangul) {
  const YAML::Node settings = YAML::Load("motd: \"어서 오세요\"\nmax-players: 20\n");
  EXPECT_EQ(settings["motd"].as<std::string>(), "어서 오세요");
  EXPECT_EQ(settings["max-players"].as<int>(), 20);
  YAML::Emitter out;
  out << settings;
  // Loaded again rather than compared as text, since the emitter may pick other quotes or escapes
  // for the same value.
  EXPECT_EQ(YAML::Load(out.c_str())["motd"].as<std::string>(), "어서 오세요");
}

TEST(WindowsLibraries, BrotliDecodesWhatItEncoded) {
  const std::string text = std::string(10'000, 'a') + "마지막";
  std::string packed(BrotliEncoderMaxCompressedSize(text.size()), '\0');
  // Goes in as the buffer's capacity and comes out as the number of bytes written; unpacked_size
  // below works the same way.
  std::size_t packed_size = packed.size();
  ASSERT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                                    text.size(), reinterpret_cast<const uint8_t*>(text.data()), &packed_size,
                                    reinterpret_cast<uint8_t*>(packed.data())));
  // The input is 10,009 bytes: 10,000 letters and three syllables of three bytes. A result below
  // 100 shows that the run was really compressed, not just stored.
  EXPECT_LT(packed_size, 100u);
  std::string unpacked(text.size(), '\0');
  std::size_t unpacked_size = unpacked.size();
  ASSERT_EQ(BrotliDecoderDecompress(packed_size, reinterpret_cast<const uint8_t*>(packed.data()),
                                    &unpacked_size, reinterpret_cast<uint8_t*>(unpacked.data())),
            BROTLI_DECODER_RESULT_SUCCESS);
  EXPECT_EQ(unpacked.substr(0, unpacked_size), text);
}

TEST(WindowsLibraries, OpenSslVerifiesEd25519Signatures) {
  // RFC 8032, section 7.1, test 2: a one-byte message.
  const std::array<unsigned char, 32> public_key = {
      0x3d, 0x40, 0x17, 0xc3, 0xe8, 0x43, 0x89, 0x5a, 0x92, 0xb7, 0x0a, 0xa7, 0x4d, 0x1b, 0x7e, 0xbc,
      0x9c, 0x98, 0x2c, 0xcf, 0x2e, 0xc4, 0x96, 0x8c, 0xc0, 0xcd, 0x55, 0xf1, 0x2a, 0xf4, 0x66, 0x0c};
  std::array<unsigned char, 64> signature = {
      0x92, 0xa0, 0x09, 0xa9, 0xf0, 0xd4, 0xca, 0xb8, 0x72, 0x0e, 0x82, 0x0b, 0x5f, 0x64, 0x25, 0x40,
      0xa2, 0xb2, 0x7b, 0x54, 0x16, 0x50, 0x3f, 0x8f, 0xb3, 0x76, 0x22, 0x23, 0xeb, 0xdb, 0x69, 0xda,
      0x08, 0x5a, 0xc1, 0xe4, 0x3e, 0x15, 0x99, 0x6e, 0x45, 0x8f, 0x36, 0x13, 0xd0, 0xf1, 0x1d, 0x8c,
      0x38, 0x7b, 0x2e, 0xae, 0xb4, 0x30, 0x2a, 0xee, 0xb0, 0x0d, 0x29, 0x16, 0x12, 0xbb, 0x0c, 0x00};
  const unsigned char message[] = {0x72};
  // Captures by reference, so the second call sees the changed signature. Key and context are made
  // afresh each time, and no state carries over from the first check.
  const auto verifies = [&] {
    EVP_PKEY* key =
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // The digest argument is null because Ed25519 does its own hashing. Each result is compared
    // with 1, as OpenSSL may report failure as 0 or as a negative number.
    const bool verified = key != nullptr &&
                          EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1 &&
                          EVP_DigestVerify(context, signature.data(), signature.size(), message, 1) == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return verified;
  };
  EXPECT_TRUE(verifies());
  // Flips one bit, 0x82 to 0x83; the key and message stay the same, so only the signature can
  // cause the refusal.
  signature[10] ^= 1;
  EXPECT_FALSE(verifies());
}

}  // namespace
}  // namespace emberkeep
