// The headless drawing backend for logic tests: a screen of a chosen size
// opened by one test, or once for a whole suite.
#pragma once

#include <gtest/gtest.h>

namespace testsupport {

// Starts the headless backend and opens a screen of width x height on it.
::testing::AssertionResult OpenHeadlessScreen(int width, int height);
// Shuts the backend down again.
void CloseHeadlessScreen();

// A suite whose tests share one headless screen of Width x Height: opened
// before its first test, shut down after its last.
template <int Width = 1024, int Height = 768>
class HeadlessSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenHeadlessScreen(Width, Height)); }
    static void TearDownTestSuite() { CloseHeadlessScreen(); }
};

}  // namespace testsupport
