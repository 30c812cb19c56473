// Which codes of the environment's table the knowledge path holds.
#include <gtest/gtest.h>

#include "ZYLVmoGenerateIdxBatch.h"

namespace {

TEST(ContainedInZYLKnowledgePath, Codes) {
    for (int code : {1, 10, 100, 1000, 0, -1, -3, 2, 1002, -101}) {
        EXPECT_FALSE(ContainedInZYLKnowledgePath(code)) << code;
    }
    for (int code : {3, 11, 21, 101, 102, 110, 111, 999, 1001}) {
        EXPECT_TRUE(ContainedInZYLKnowledgePath(code)) << code;
    }
}

}  // namespace
