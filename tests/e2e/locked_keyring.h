#pragma once
// The test desktop's keyring locked, as the desktop locks it after a time away: its default collection
// holds its items but gives none of their secrets and takes no new ones. Unlocked again at the end with
// the test desktop's password (TARNWICK_TEST_KEYRING_PASSWORD), through the keyring daemon's own
// interface, since the standard one would ask the user in a prompt. One test thread.

#include <memory>

#include "core/result.h"

namespace tarnwick::test {

class LockedKeyring {
 public:
  static core::Result<std::unique_ptr<LockedKeyring>> lock();
  LockedKeyring(const LockedKeyring&) = delete;
  LockedKeyring& operator=(const LockedKeyring&) = delete;
  ~LockedKeyring();

 private:
  LockedKeyring() = default;
};

}  // namespace tarnwick::test
