#pragma once
// Lets independently compressed raw deflate streams be joined into one. A complete stream ends with a
// block marked final, at any bit; `make_spliceable` walks the stream's blocks to find that one, clears
// its final flag and appends an empty stored block, so the stream ends on a byte boundary without
// ending the data, as a sync flush would leave it. Whatever stream follows must not refer back across
// the joint, which holds for one compressed on its own. Pure; any thread.

#include <cstdint>
#include <vector>

namespace tarnwick::screenshot {

// False, with `stream` unchanged, when it is not one well-formed deflate stream filling its bytes.
bool make_spliceable(std::vector<std::uint8_t>& stream);

}  // namespace tarnwick::screenshot
