#include "platform/digest.h"

#include <gtest/gtest.h>

namespace emberkeep::test {
namespace {

TEST(Digest, PiecesGiveThePublishedDigestOfTheWhole) {
  const std::pair<DigestAlgorithm, const char*> digests_of_abc[] = {
      {DigestAlgorithm::Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {DigestAlgorithm::Md5, "900150983cd24fb0d6963f7d28e17f72"},
  };
  for (const auto& [algorithm, expected] : digests_of_abc) {
    Digest digest(algorithm);
    for (const char* piece : {"a", "", "bc"}) digest.update(piece);
    EXPECT_EQ(digest.finish_hex(), expected);
  }
}

}  // namespace
}  // namespace emberkeep::test
