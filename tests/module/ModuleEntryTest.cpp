// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "ModuleEntry.h"

namespace {

using k7q::ModuleEntry;
using k7q::ModuleEvent;
namespace fw = k7q::framework;

int kModule;  // stands for a module handle

class ModuleEntryTest : public testing::Test {
 protected:
  void TearDown() override { ModuleEntry(&kModule, ModuleEvent::ProcessDetach); }
};

TEST_F(ModuleEntryTest, AttachRegistersAndLinksDetachLeaves) {
  ASSERT_EQ(ModuleEntry(&kModule, ModuleEvent::ProcessAttach), 1);
  EXPECT_TRUE(k7q::ThisModuleRecord().registered);
  EXPECT_EQ(fw::CountLibraryLinks(&k7q::ThisModuleRecord()), 1);
  EXPECT_EQ(ModuleEntry(&kModule, ModuleEvent::ProcessDetach), 1);
  EXPECT_FALSE(k7q::ThisModuleRecord().registered);
  EXPECT_EQ(fw::CountLibraryLinks(&k7q::ThisModuleRecord()), 0);
}

TEST_F(ModuleEntryTest, ThreadNotificationsChangeNothing) {
  ASSERT_EQ(ModuleEntry(&kModule, ModuleEvent::ProcessAttach), 1);
  EXPECT_EQ(ModuleEntry(&kModule, ModuleEvent::ThreadAttach), 1);
  EXPECT_EQ(ModuleEntry(&kModule, ModuleEvent::ThreadDetach), 1);
  EXPECT_TRUE(k7q::ThisModuleRecord().registered);
  EXPECT_EQ(fw::CountLibraryLinks(&k7q::ThisModuleRecord()), 1);
}

TEST_F(ModuleEntryTest, FailedRegistrationRefusesTheLoad) {
  EXPECT_EQ(ModuleEntry(nullptr, ModuleEvent::ProcessAttach), 0);
  EXPECT_FALSE(k7q::ThisModuleRecord().registered);
  EXPECT_EQ(fw::CountLibraryLinks(&k7q::ThisModuleRecord()), 0);
}

TEST_F(ModuleEntryTest, FailedLinkAllocationStillLoads) {
  k7q::ExtensionSupport support = k7q::FrameworkExtensionSupport();
  support.createLink = [](fw::ExtensionModuleRecord&, bool) -> fw::LibraryLink* { return nullptr; };
  EXPECT_EQ(ModuleEntry(&kModule, ModuleEvent::ProcessAttach, support), 1);
  EXPECT_TRUE(k7q::ThisModuleRecord().registered);
  EXPECT_EQ(fw::CountLibraryLinks(&k7q::ThisModuleRecord()), 0);
}

TEST_F(ModuleEntryTest, DetachLeavesOtherModulesRegistered) {
  fw::ExtensionModuleRecord other;
  ASSERT_TRUE(fw::RegisterExtensionModule(other, &other));
  fw::CreateLibraryLink(other, false);
  ASSERT_EQ(ModuleEntry(&kModule, ModuleEvent::ProcessAttach), 1);
  ModuleEntry(&kModule, ModuleEvent::ProcessDetach);
  EXPECT_EQ(fw::CountLibraryLinks(&other), 1);
  fw::UnregisterExtensionModule(other, false);
  EXPECT_EQ(fw::CountLibraryLinks(nullptr), 0);
}

}  // namespace
