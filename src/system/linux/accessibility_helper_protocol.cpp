#include "system/linux/accessibility_helper_protocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnwick::system::linux_impl::helper {

namespace {

template <typename T>
void append(std::string& bytes, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.append(raw, sizeof(T));
}

int milliseconds_left(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

// Waits until the socket is ready for `events`; false on timeout, hang-up without data, or error.
bool wait_ready(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, milliseconds_left(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    return (entry.revents & events) != 0;
  }
}

core::Result<void> send_all(int fd, const char* data, std::size_t size,
                            std::chrono::steady_clock::time_point deadline) {
  while (size > 0) {
    if (!wait_ready(fd, POLLOUT, deadline))
      return core::Error("the accessibility helper does not take requests", core::ErrorCode::Timeout);
    // MSG_NOSIGNAL: a helper that died must not take the program with it through SIGPIPE.
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent <= 0) return core::Error("the accessibility helper has gone", core::ErrorCode::Unavailable);
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return core::ok();
}

core::Result<void> receive_all(int fd, char* data, std::size_t size, std::chrono::steady_clock::time_point deadline) {
  while (size > 0) {
    if (!wait_ready(fd, POLLIN, deadline))
      return core::Error("the accessibility helper does not answer", core::ErrorCode::Timeout);
    const ssize_t got = recv(fd, data, size, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return core::Error("the accessibility helper has gone", core::ErrorCode::Unavailable);
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return core::ok();
}

}  // namespace

Writer& Writer::u8(std::uint8_t value) {
  append(m_bytes, value);
  return *this;
}
Writer& Writer::u32(std::uint32_t value) {
  append(m_bytes, value);
  return *this;
}
Writer& Writer::u64(std::uint64_t value) {
  append(m_bytes, value);
  return *this;
}
Writer& Writer::i32(std::int32_t value) {
  append(m_bytes, value);
  return *this;
}
Writer& Writer::f64(double value) {
  append(m_bytes, value);
  return *this;
}
Writer& Writer::text(std::string_view value) {
  u32(static_cast<std::uint32_t>(value.size()));
  m_bytes.append(value);
  return *this;
}

bool Reader::take(void* out, std::size_t size) {
  if (m_failed || m_rest.size() < size) {
    m_failed = true;
    std::memset(out, 0, size);
    return false;
  }
  std::memcpy(out, m_rest.data(), size);
  m_rest.remove_prefix(size);
  return true;
}

std::uint8_t Reader::u8() {
  std::uint8_t value;
  take(&value, sizeof value);
  return value;
}
std::uint32_t Reader::u32() {
  std::uint32_t value;
  take(&value, sizeof value);
  return value;
}
std::uint64_t Reader::u64() {
  std::uint64_t value;
  take(&value, sizeof value);
  return value;
}
std::int32_t Reader::i32() {
  std::int32_t value;
  take(&value, sizeof value);
  return value;
}
double Reader::f64() {
  double value;
  take(&value, sizeof value);
  return value;
}
std::string Reader::text() {
  const std::uint32_t size = u32();
  if (m_failed || m_rest.size() < size) {
    m_failed = true;
    return {};
  }
  std::string value(m_rest.substr(0, size));
  m_rest.remove_prefix(size);
  return value;
}

void write_value(Writer& out, const AxValue& value, const std::function<ElementId(const Element&)>& id_of) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    out.u8(static_cast<std::uint8_t>(ValueTag::Text)).text(*text);
  } else if (const auto* number = std::get_if<double>(&value)) {
    out.u8(static_cast<std::uint8_t>(ValueTag::Number)).f64(*number);
  } else if (const auto* frame = std::get_if<Rect>(&value)) {
    out.u8(static_cast<std::uint8_t>(ValueTag::Frame)).f64(frame->x).f64(frame->y).f64(frame->w).f64(frame->h);
  } else if (const auto* element = std::get_if<Element>(&value)) {
    out.u8(static_cast<std::uint8_t>(ValueTag::Element)).u32(id_of(*element));
  } else if (const auto* elements = std::get_if<std::vector<Element>>(&value)) {
    out.u8(static_cast<std::uint8_t>(ValueTag::Elements)).u32(static_cast<std::uint32_t>(elements->size()));
    for (const Element& each : *elements) out.u32(id_of(each));
  } else if (const auto* url = std::get_if<AxUrl>(&value)) {
    out.u8(static_cast<std::uint8_t>(ValueTag::Url)).text(url->address);
  } else {
    out.u8(static_cast<std::uint8_t>(ValueTag::Absent));
  }
}

AxValue read_value(Reader& in, const std::function<Element(ElementId)>& element_of) {
  AxValue value;
  switch (static_cast<ValueTag>(in.u8())) {
    case ValueTag::Text:
      value = in.text();
      break;
    case ValueTag::Number:
      value = in.f64();
      break;
    case ValueTag::Frame: {
      Rect frame;
      frame.x = in.f64();
      frame.y = in.f64();
      frame.w = in.f64();
      frame.h = in.f64();
      value = frame;
      break;
    }
    case ValueTag::Element:
      value = element_of(in.u32());
      break;
    case ValueTag::Elements: {
      const std::uint32_t count = in.u32();
      std::vector<Element> elements;
      for (std::uint32_t i = 0; i < count && !in.failed(); ++i) elements.push_back(element_of(in.u32()));
      value = std::move(elements);
      break;
    }
    case ValueTag::Url:
      value = AxUrl{in.text()};
      break;
    case ValueTag::Absent:
      break;
    default:
      return {};
  }
  if (in.failed()) return {};
  return value;
}

void write_window(Writer& out, const ShownWindow& window) {
  out.u64(window.id).u8(window.area ? 1 : 0);
  if (!window.area) return;
  out.i32(window.area->x).i32(window.area->y).u32(window.area->w).u32(window.area->h);
  out.u8(window.override_redirect ? 1 : 0);
}

ShownWindow read_window(Reader& in) {
  ShownWindow window;
  window.id = in.u64();
  if (in.u8() == 0) return window;
  PixelRect area;
  area.x = in.i32();
  area.y = in.i32();
  area.w = in.u32();
  area.h = in.u32();
  window.override_redirect = in.u8() != 0;
  if (!in.failed()) window.area = area;
  return window;
}

std::string hello_message(std::uint32_t version) {
  return Writer().u8(static_cast<std::uint8_t>(Operation::Hello)).u32(hello_magic).u32(version).bytes();
}

std::optional<std::uint32_t> hello_version(std::string_view message) {
  Reader in(message);
  const auto operation = static_cast<Operation>(in.u8());
  const std::uint32_t magic = in.u32();
  const std::uint32_t version = in.u32();
  if (in.failed() || operation != Operation::Hello || magic != hello_magic || message.size() != 9) return std::nullopt;
  return version;
}

core::Result<void> send_message(int fd, std::string_view payload, std::chrono::steady_clock::time_point deadline) {
  if (payload.size() > max_message) return core::Error("accessibility message too large");
  std::string frame;
  append(frame, static_cast<std::uint32_t>(payload.size()));
  frame.append(payload);
  return send_all(fd, frame.data(), frame.size(), deadline);
}

core::Result<std::string> receive_message(int fd, std::chrono::steady_clock::time_point deadline) {
  std::uint32_t size = 0;
  if (auto got = receive_all(fd, reinterpret_cast<char*>(&size), sizeof size, deadline); !got) return got.error();
  if (size > max_message) return core::Error("malformed accessibility message");
  std::string payload(size, '\0');
  if (auto got = receive_all(fd, payload.data(), size, deadline); !got) return got.error();
  return payload;
}

}  // namespace tarnwick::system::linux_impl::helper
