#pragma once
// The one way a failure crosses a module boundary: a value or an error with a message for the user
// (and a code where callers branch on it). Shaped like std::expected, which C++20 lacks.

#include <cassert>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tarnwick::core {

enum class ErrorCode {
  Generic,
  Unauthorized,  // the peer refused our identity (401/403)
  NotFound,
  Timeout,
  Unavailable,  // a service (bus, keyring, display) is absent
  Cancelled,
};

struct Error {
  std::string message;
  ErrorCode code = ErrorCode::Generic;

  Error() = default;
  Error(std::string text, ErrorCode error_code = ErrorCode::Generic)  // NOLINT: implicit on purpose
      : message(std::move(text)), code(error_code) {}
  Error(const char* text) : message(text) {}  // NOLINT: implicit on purpose

  // A failed POSIX call: "{what}: {the system's text for the error number}". Pass the number where the
  // call answers it instead of setting errno (posix_spawn, pthread_create).
  static Error from_errno(std::string_view what, int error_number = errno);

  bool operator==(const Error&) const = default;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_storage(std::in_place_index<0>, std::move(value)) {}      // NOLINT: implicit
  Result(Error error) : m_storage(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit

  bool has_value() const { return m_storage.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & {
    assert(has_value());
    return std::get<0>(m_storage);
  }
  const T& value() const& {
    assert(has_value());
    return std::get<0>(m_storage);
  }
  T&& value() && {
    assert(has_value());
    return std::get<0>(std::move(m_storage));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <typename U>
  T value_or(U&& fallback) const& {
    return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

  const Error& error() const {
    assert(!has_value());
    return std::get<1>(m_storage);
  }
  Error& error() {
    assert(!has_value());
    return std::get<1>(m_storage);
  }

 private:
  std::variant<T, Error> m_storage;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : m_error(std::move(error)), m_failed(true) {}  // NOLINT: implicit

  bool has_value() const { return !m_failed; }
  explicit operator bool() const { return has_value(); }
  const Error& error() const {
    assert(m_failed);
    return m_error;
  }
  Error& error() {
    assert(m_failed);
    return m_error;
  }

 private:
  Error m_error;
  bool m_failed = false;
};

inline Result<void> ok() { return {}; }

}  // namespace tarnwick::core
