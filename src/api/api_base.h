#pragma once
// The base address of the back end's functions: `TARNWICK_API_BASE` when it is set and valid UTF-8
// (used unchanged, even empty), else the built-in https address ending in "/". Endpoint names are
// appended directly. Reads the environment on every call; any thread.

#include <string>

namespace tarnwick::system {
class Environment;
}

namespace tarnwick::api {

std::string api_base(const system::Environment& environment);

}  // namespace tarnwick::api
