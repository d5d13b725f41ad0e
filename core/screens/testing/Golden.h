#pragma once

#include <string>

#include <gtest/gtest.h>

namespace paperlark::testing {

// Compares text with the golden file "golden/<name>.txt" beside the test source sourceFile (give
// __FILE__). With PAPERLARK_UPDATE_GOLDEN=1 in the environment the file is written instead and the
// check passes; review the change with git diff. A mismatch names the first differing line.
::testing::AssertionResult matchesGolden(const std::string& sourceFile, const std::string& name,
                                         const std::string& text);
// The golden file's path for a test source and a name.
std::string goldenPath(const std::string& sourceFile, const std::string& name);

}  // namespace paperlark::testing

#define EXPECT_GOLDEN(name, text) EXPECT_TRUE(::paperlark::testing::matchesGolden(__FILE__, name, text))
