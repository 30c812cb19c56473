// Making a package with cpack, as the package presets do, into a scratch directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ZYLTest {

// Runs cpack with one generator on a build's configuration into dir, with the CPack variables
// of defines ("NAME=VALUE") set on top; answers the one package file with extension that it made,
// or an empty path after a test failure.
std::filesystem::path MakePackage(const std::string& generator, const std::filesystem::path& build,
                                  const std::filesystem::path& dir, const std::string& extension,
                                  const std::vector<std::string>& defines = {});

}  // namespace ZYLTest
