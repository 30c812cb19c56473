/*
 * Expects the marker function to answer 1 on repeated calls.
 */
#include <gtest/gtest.h>

#include "ZYLVmoGenerateIdxBatch.h"

TEST(Marker, AnswersOneOnEveryCall) {
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(KESTRAVO_PLX2_INTERNAL_ZYLVmoGenerateIdxBatch(), 1);
}
