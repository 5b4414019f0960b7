// What every test executable precompiles: the libraries' headers and the test framework's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common.h"
