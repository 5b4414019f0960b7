#pragma once
// The messages between the program and its accessibility helper process, over a stream socket: each
// message is a 32-bit length (native byte order) followed by that many bytes. A request starts with
// its operation; elements travel as numbers that the helper hands out during one session and forgets
// at its end (0 is no element). Every read is bounded by a deadline, so a helper that hangs costs the
// caller a bounded wait, never its thread.
//
// Both ends must be built from the same code. The helper is the program's own executable, so they
// are; the first exchange checks it all the same (`Hello`), so that a helper of another build fails
// at once, with a text saying so, instead of misreading every answer.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "system/accessibility.h"

namespace tarnwick::system::linux_impl::helper {

// The first exchange of every connection, the same in every build: the program sends Hello with the
// magic and its protocol version; the helper answers the same three fields with its own version, and
// ends when the two differ. Nothing else is asked or answered before it.
inline constexpr std::uint32_t hello_magic = 0x48415754;  // "TWAH"
// Changes with any change to the messages below (operations, their fields, the value tags).
inline constexpr std::uint32_t protocol_version = 5;

enum class Operation : std::uint8_t {
  Hello = 0,    // u32 hello_magic, u32 version -> Hello, u32 hello_magic, u32 version
  Begin = 1,    // -> u8 status (BeginStatus)
  End = 2,      // no answer: the helper forgets the session's elements
  Application,  // i32 pid -> element
  // element application, f64 x, f64 y, window (see `write_window`) -> element [, its AXRole and AXTitle values]
  ElementAt,
  Attributes,   // element, u32 count, count x string name -> count x value
  ToolkitName,  // element application -> string
  ChildCount,   // element -> u32 count
  ChildAt,      // element, u32 index -> element
  // Begin without an answer, once this helper has answered a Begin with Ready: its connection to the
  // bus stays, so the answer is known and the round trip is saved.
  BeginKnownReady,
  // No answer: the helper learns the process of every registered application now, so that the first
  // look-up in each of them finds its application at once.
  LearnApplications,
};

enum class BeginStatus : std::uint8_t { Ready = 0, NoBus = 1 };

using ElementId = std::uint32_t;

// A larger message is refused: no request or answer of ours comes near it.
inline constexpr std::uint32_t max_message = 1u << 20;

class Writer {
 public:
  Writer& u8(std::uint8_t value);
  Writer& u32(std::uint32_t value);
  Writer& u64(std::uint64_t value);
  Writer& i32(std::int32_t value);
  Writer& f64(double value);
  Writer& text(std::string_view value);
  const std::string& bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// Reads fields in order; a message that ends early, or a length that overruns it, sets `failed` and
// answers zeros from then on.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : m_rest(bytes) {}
  std::uint8_t u8();
  std::uint32_t u32();
  std::uint64_t u64();
  std::int32_t i32();
  double f64();
  std::string text();
  bool failed() const { return m_failed; }

 private:
  bool take(void* out, std::size_t size);
  std::string_view m_rest;
  bool m_failed = false;
};

// An attribute value on the wire. Elements are written by the helper through `id_of`, and read by the
// program through `element_of`.
enum class ValueTag : std::uint8_t { Absent = 0, Text, Number, Frame, Element, Elements, Url };
void write_value(Writer& out, const AxValue& value, const std::function<ElementId(const Element&)>& id_of);
AxValue read_value(Reader& in, const std::function<Element(ElementId)>& element_of);

// A window at a point: u64 id, u8 1 when its area follows (i32 x, i32 y, u32 width, u32 height, u8
// override-redirect), else 0.
void write_window(Writer& out, const ShownWindow& window);
ShownWindow read_window(Reader& in);

// A Hello message with `version`, and the version a Hello message carries (none for anything else).
std::string hello_message(std::uint32_t version);
std::optional<std::uint32_t> hello_version(std::string_view message);

// Sends one whole message; fails when the peer has gone or `deadline` passes.
core::Result<void> send_message(int fd, std::string_view payload, std::chrono::steady_clock::time_point deadline);
// Receives one whole message; fails on end of stream, a malformed length, or when `deadline` passes.
core::Result<std::string> receive_message(int fd, std::chrono::steady_clock::time_point deadline);

}  // namespace tarnwick::system::linux_impl::helper
