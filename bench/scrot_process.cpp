#include "bench/scrot_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

extern char** environ;

namespace tarnwick::bench {

void time_scrot(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    std::string program = "/usr/bin/scrot";
    std::string overwrite = "--overwrite";
    std::string target = path;
    char* argv[] = {program.data(), overwrite.data(), target.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start scrot");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("scrot failed");
      return;
    }
  }
}

std::string scratch_path(const std::string& name) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder ? folder : "/tmp") + "/" + name;
}

}  // namespace tarnwick::bench
