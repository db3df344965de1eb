#include "platform/digest.h"

#include <gtest/gtest.h>

namespace emberkeep::test {
namespace {

TEST(Digest, PiecesGiveThePublishedDigestOfTheWhole) {
  const std::pair<DigestAlgorithm, const char*> digests_of_abc[] = {
      {DigestAlgorithm::Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {DigestAlgorithm::Md5, "900150983cd24fb0d6963f7d28e17f72"},
      {DigestAlgorithm::Sha1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {DigestAlgorithm::Sha512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4"
       "423643ce80"
       "e2a9ac94fa54ca49f"},
  };
  for (const auto& [algorithm, expected] : digests_of_abc) {
    Digest digest(algorithm);
    for (const char* piece : {"a", "", "bc"}) digest.update(piece);
    EXPECT_EQ(digest.finish_hex(), expected);
  }
}

}  // namespace
}  // namespace emberkeep::test
