#include "commands/permissions.h"

#include <gtest/gtest.h>

#include "system/fake/fake_permission_probe.h"

namespace tarnwick::commands {
namespace {

TEST(Permissions, ReadAfreshAndWrittenInOrder) {
  system::fake::FakePermissionProbe probe;
  probe.set_accessibility(false);
  EXPECT_EQ(core::json::write(write_permissions(read_permissions(probe))),
            R"({"accessibility":false,"screenRecording":true})");
  probe.set_accessibility(true);
  probe.set_screen_recording(false);
  EXPECT_EQ(read_permissions(probe), (Permissions{true, false}));
}

}  // namespace
}  // namespace tarnwick::commands
