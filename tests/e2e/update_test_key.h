#pragma once
// The key that signs the update test's packages; the update test's build of the program trusts it.

#include "tests/framework/plugins/updater/test_signer.h"

namespace tarnwick::test {

inline TestSigner update_test_signer() { return TestSigner::from_seed("tarnwick update test key"); }

// The port of the development back end that serves the update test's releases; only that build of the
// program reads it.
inline constexpr const char* update_port_variable = "TARNWICK_UPDATE_FIXTURE_PORT";

}  // namespace tarnwick::test
