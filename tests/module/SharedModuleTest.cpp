// SPDX-License-Identifier: MIT
// The library module as a host uses it: loaded, called through an export found by its
// decorated name, and unloaded, with its load and unload hooks running on the way.
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include "support/SharedModule.h"
#include "support/WideText.h"

namespace {

using k7q::test_support::SharedModule;

// The same decorated name on both targets: the arguments are CStrings only.
constexpr char kSplitInTwo[] = "_Z12K7QSplitPathRK7CStringRS_S2_";
using SplitInTwo = void (*)(const CString&, CString&, CString&);

TEST(SharedModule, LoadsAnswersAndUnloads) {
  SharedModule module(K7Q_MODULE_PATH);
  ASSERT_TRUE(module.Loaded()) << module.Error();
  const auto split = module.Find<SplitInTwo>(kSplitInTwo);
  ASSERT_NE(split, nullptr);

  CString folder, fileName;
  split(Wide("c:\\data\\clip.avi"), folder, fileName);
  EXPECT_EQ(Narrow(folder), "c:\\data\\");
  EXPECT_EQ(Narrow(fileName), "clip.avi");

  ASSERT_TRUE(module.Unload()) << module.Error();
  EXPECT_FALSE(SharedModule::IsMapped(K7Q_MODULE_PATH));
}

// A host may load and unload a plug-in many times; each attach starts from a clean slate.
TEST(SharedModule, LoadsAgainAfterUnloading) {
  for (int round = 0; round < 3; ++round) {
    SharedModule module(K7Q_MODULE_PATH);
    ASSERT_TRUE(module.Loaded()) << "round " << round << ": " << module.Error();
    ASSERT_NE(module.Find<SplitInTwo>(kSplitInTwo), nullptr);
    ASSERT_TRUE(module.Unload()) << "round " << round << ": " << module.Error();
  }
}

}  // namespace
