// The index's first line (docs/INDEX_FORMAT.md), written once for every test that compares a whole
// index: a new version of the format changes it here.
#pragma once

#include <string>

namespace ZYLTest {

inline const std::string kIndexHeaderLine = "ZYLNxoIdx 1\n";

}  // namespace ZYLTest
