// Golden files: a text a test produces, compared with the copy kept in the source tree.
#pragma once

#include <string>

namespace testing_support {

// Expects `text` to equal tests/<path> of the source tree, wherever the test runs (ctest starts
// it in the build's tests folder). With KV_UPDATE_GOLDEN set, writes the file first.
void ExpectGolden(const std::string& text, const std::string& path);

}  // namespace testing_support
