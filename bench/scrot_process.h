#pragma once
// The reference the capture benchmarks measure against: the whole `scrot` program grabbing the root
// window into a PNG file, started and waited for once per iteration.

#include <benchmark/benchmark.h>

#include <string>

namespace tarnwick::bench {

// Runs `state`'s iterations of scrot writing `path`; a start or run that fails ends them with an error.
void time_scrot(benchmark::State& state, const std::string& path);

// Where a benchmark keeps its scratch file `name`: $TMPDIR, else /tmp.
std::string scratch_path(const std::string& name);

}  // namespace tarnwick::bench
