// What every library precompiles (cmake/TarnwickModule.cmake): the headers that cost seconds per file.

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>
