// SHA-256 against the published test vectors, also fed in odd pieces.
#include <gtest/gtest.h>

#include <string>

#include "fleet/sha256.h"

namespace zentavo::fleet {
namespace {

struct Vector {
    std::string input;
    const char* digest;
};

const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

std::string Hex(Sha256& h) {
    std::string out;
    char buf[3];
    for (const uint8_t b : h.Digest()) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

TEST(Sha256, PublishedVectors) {
    for (const auto& v : kVectors) EXPECT_EQ(Sha256Hex(v.input), v.digest) << v.input.size();
}

TEST(Sha256, PiecesAcrossBlockEdgesGiveTheSameDigest) {
    for (const auto& v : kVectors) {
        for (const std::size_t piece : {1u, 55u, 63u, 64u, 65u, 1000u}) {
            Sha256 h;
            for (std::size_t at = 0; at < v.input.size(); at += piece)
                h.Add(std::string_view(v.input).substr(at, piece));
            EXPECT_EQ(Hex(h), v.digest) << v.input.size() << " in pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace zentavo::fleet
