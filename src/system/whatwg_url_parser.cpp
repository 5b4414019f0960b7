#include "system/whatwg_url_parser.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "core/utf8.h"

// A byte-wise reading of the browsers' state machine for addresses without a base. Working on the
// UTF-8 bytes gives the same result as working on code points: every byte above 0x7E is
// percent-encoded wherever it occurs, and every delimiter is ASCII.
namespace tarnwick::system {
namespace {

constexpr int end_of_input = -1;

core::Error not_an_address() { return core::Error("not an absolute address"); }

// Which bytes of the UTF-8 form each part writes as "%XX".
enum class EncodeSet { C0Control, Fragment, Query, Path, Userinfo };

bool encodes(EncodeSet set, unsigned char byte) {
  if (byte < 0x20 || byte > 0x7E) return true;
  const auto among = [byte](std::string_view bytes) { return bytes.find(static_cast<char>(byte)) != bytes.npos; };
  switch (set) {
    case EncodeSet::C0Control:
      return false;
    case EncodeSet::Fragment:
      return among(" \"<>`");
    case EncodeSet::Query:
      return among(" \"#<>");
    case EncodeSet::Path:
      return among(" \"#<>?^`{}");
    case EncodeSet::Userinfo:
      return among(" \"#<>?^`{}/:;=@[\\]|");
  }
  return true;
}

void append_encoded(std::string& out, unsigned char byte, EncodeSet set) {
  static constexpr char hex[] = "0123456789ABCDEF";
  if (!encodes(set, byte)) {
    out += static_cast<char>(byte);
    return;
  }
  out += '%';
  out += hex[byte >> 4];
  out += hex[byte & 0x0F];
}

bool is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
char ascii_lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

bool is_special_scheme(std::string_view scheme) {
  for (std::string_view special : {"ftp", "file", "http", "https", "ws", "wss"}) {
    if (scheme == special) return true;
  }
  return false;
}

using Ipv6Address = std::array<std::uint16_t, 8>;

std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const auto c = [&] { return pointer < input.size() ? static_cast<unsigned char>(input[pointer]) : end_of_input; };
  if (c() == ':') {
    if (pointer + 1 >= input.size() || input[pointer + 1] != ':') return std::nullopt;
    pointer += 2;
    compress = ++piece_index;
  }
  while (c() != end_of_input) {
    if (piece_index == 8) return std::nullopt;
    if (c() == ':') {
      if (compress) return std::nullopt;
      ++pointer;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && c() != end_of_input && core::text::hex_value(static_cast<char>(c())) >= 0) {
      value = value * 0x10 + static_cast<unsigned>(core::text::hex_value(static_cast<char>(c())));
      ++pointer;
      ++length;
    }
    if (c() == '.') {
      // An IPv4 address in the last two pieces.
      if (length == 0) return std::nullopt;
      pointer -= length;
      if (piece_index > 6) return std::nullopt;
      int numbers_seen = 0;
      while (c() != end_of_input) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (c() != '.' || numbers_seen >= 4) return std::nullopt;
          ++pointer;
        }
        if (!is_ascii_digit(c())) return std::nullopt;
        while (is_ascii_digit(c())) {
          const auto number = static_cast<unsigned>(c() - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return std::nullopt;
          } else {
            *ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return std::nullopt;
          ++pointer;
        }
        address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (c() == ':') {
      ++pointer;
      if (c() == end_of_input) return std::nullopt;
    } else if (c() != end_of_input) {
      return std::nullopt;
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return address;
}

// Lower-case hexadecimal pieces; the first longest run of two or more zero pieces becomes "::".
std::string serialise_ipv6(const Ipv6Address& address) {
  std::optional<std::size_t> compress;
  std::size_t longest = 1;
  for (std::size_t start = 0; start < address.size();) {
    if (address[start] != 0) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < address.size() && address[end] == 0) ++end;
    if (end - start > longest) {
      compress = start;
      longest = end - start;
    }
    start = end;
  }
  std::string out;
  bool ignore_zero = false;
  for (std::size_t index = 0; index < address.size(); ++index) {
    if (ignore_zero && address[index] == 0) continue;
    ignore_zero = false;
    if (compress == index) {
      out += index == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    char digits[4];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), address[index], 16);
    out.append(digits, written.ptr);
    if (index != 7) out += ':';
  }
  return out;
}

// A host of a non-special address: an IPv6 address in brackets, or an opaque host kept as written.
std::optional<std::string> parse_host(std::string_view input) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return "[" + serialise_ipv6(*address) + "]";
  }
  static constexpr std::string_view forbidden("\0\t\n\r #/:<>?@[\\]^|", 17);
  if (input.find_first_of(forbidden) != std::string_view::npos) return std::nullopt;
  std::string host;
  for (const char c : input) append_encoded(host, static_cast<unsigned char>(c), EncodeSet::C0Control);
  return host;
}

bool is_single_dot_segment(std::string_view segment) {
  return segment == "." || core::text::ascii_lower(segment) == "%2e";
}

bool is_double_dot_segment(std::string_view segment) {
  const std::string lower = core::text::ascii_lower(segment);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

struct Url {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;
  std::optional<unsigned> port;
  std::optional<std::string> opaque_path;  // set for "scheme:rest" addresses; `path` is unused then
  std::vector<std::string> path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

enum class State {
  SchemeStart,
  Scheme,
  PathOrAuthority,
  Authority,
  Host,
  Port,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

// Browsers read a string of scalar values with the outer blanks and controls trimmed and every tab
// and newline removed; bytes that are not UTF-8 count as U+FFFD, as they would there.
std::string prepared_input(std::string_view address) {
  std::string input = core::utf8::decode_lossy(address);
  const auto is_control_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  std::size_t first = 0;
  while (first < input.size() && is_control_or_space(input[first])) ++first;
  std::size_t last = input.size();
  while (last > first && is_control_or_space(input[last - 1])) --last;
  std::string kept;
  kept.reserve(last - first);
  for (std::size_t at = first; at < last; ++at) {
    if (input[at] != '\t' && input[at] != '\n' && input[at] != '\r') kept += input[at];
  }
  return kept;
}

core::Result<Url> parse(std::string_view address) {
  const std::string input = prepared_input(address);
  const auto size = static_cast<std::ptrdiff_t>(input.size());
  Url url;
  State state = State::SchemeStart;
  std::string buffer;
  bool at_sign_seen = false;
  bool inside_brackets = false;
  bool password_token_seen = false;
  for (std::ptrdiff_t pointer = 0;; ++pointer) {
    const int c = pointer < size ? static_cast<unsigned char>(input[static_cast<std::size_t>(pointer)]) : end_of_input;
    const auto remaining_starts_with = [&](char expected) {
      return pointer + 1 < size && input[static_cast<std::size_t>(pointer + 1)] == expected;
    };
    const bool ends_part = c == end_of_input || c == '/' || c == '?' || c == '#';
    // At "?" or "#", the query or the fragment begins.
    const auto begin_query_or_fragment = [&] {
      if (c == '?') {
        url.query.emplace();
        state = State::Query;
      } else if (c == '#') {
        url.fragment.emplace();
        state = State::Fragment;
      }
      return c == '?' || c == '#';
    };
    switch (state) {
      case State::SchemeStart:
        // Without a base, an address has to start with its scheme.
        if (!is_ascii_alpha(c)) return not_an_address();
        buffer += ascii_lower(c);
        state = State::Scheme;
        break;
      case State::Scheme:
        if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
          buffer += ascii_lower(c);
        } else if (c == ':') {
          url.scheme = std::move(buffer);
          buffer.clear();
          if (is_special_scheme(url.scheme)) return core::Error("not an address of a scheme read here");
          if (remaining_starts_with('/')) {
            state = State::PathOrAuthority;
            ++pointer;
          } else {
            url.opaque_path.emplace();
            state = State::OpaquePath;
          }
        } else {
          return not_an_address();
        }
        break;
      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --pointer;
        }
        break;
      case State::Authority:
        if (c == '@') {
          if (at_sign_seen) buffer.insert(0, "%40");
          at_sign_seen = true;
          for (const char byte : buffer) {
            if (byte == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            append_encoded(password_token_seen ? url.password : url.username, static_cast<unsigned char>(byte),
                           EncodeSet::Userinfo);
          }
          buffer.clear();
        } else if (ends_part) {
          if (at_sign_seen && buffer.empty()) return not_an_address();
          pointer -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = State::Host;
        } else {
          buffer += static_cast<char>(c);
        }
        break;
      case State::Host:
        if (c == ':' && !inside_brackets) {
          if (buffer.empty()) return not_an_address();
          url.host = parse_host(buffer);
          if (!url.host) return not_an_address();
          buffer.clear();
          state = State::Port;
        } else if (ends_part) {
          --pointer;
          url.host = parse_host(buffer);
          if (!url.host) return not_an_address();
          buffer.clear();
          state = State::PathStart;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer += static_cast<char>(c);
        }
        break;
      case State::Port:
        if (is_ascii_digit(c)) {
          buffer += static_cast<char>(c);
        } else if (ends_part) {
          if (!buffer.empty()) {
            unsigned port = 0;
            for (const char digit : buffer) {
              port = port * 10 + static_cast<unsigned>(digit - '0');
              if (port > 65535) return not_an_address();
            }
            url.port = port;
            buffer.clear();
          }
          state = State::PathStart;
          --pointer;
        } else {
          return not_an_address();
        }
        break;
      case State::PathStart:
        if (!begin_query_or_fragment() && c != end_of_input) {
          state = State::Path;
          if (c != '/') --pointer;
        }
        break;
      case State::Path:
        if (ends_part) {
          if (is_double_dot_segment(buffer)) {
            if (!url.path.empty()) url.path.pop_back();
            if (c != '/') url.path.emplace_back();
          } else if (is_single_dot_segment(buffer)) {
            if (c != '/') url.path.emplace_back();
          } else {
            url.path.push_back(buffer);
          }
          buffer.clear();
          begin_query_or_fragment();
        } else {
          append_encoded(buffer, static_cast<unsigned char>(c), EncodeSet::Path);
        }
        break;
      case State::OpaquePath:
        if (begin_query_or_fragment()) break;
        if (c == ' ') {
          // A blank just before the query or fragment would be lost to trimming when read again.
          *url.opaque_path += remaining_starts_with('?') || remaining_starts_with('#') ? "%20" : " ";
        } else if (c != end_of_input) {
          append_encoded(*url.opaque_path, static_cast<unsigned char>(c), EncodeSet::C0Control);
        }
        break;
      case State::Query:
        if (c == '#') {
          url.fragment.emplace();
          state = State::Fragment;
        } else if (c != end_of_input) {
          append_encoded(*url.query, static_cast<unsigned char>(c), EncodeSet::Query);
        }
        break;
      case State::Fragment:
        if (c != end_of_input) append_encoded(*url.fragment, static_cast<unsigned char>(c), EncodeSet::Fragment);
        break;
    }
    if (pointer >= size) break;
  }
  return url;
}

std::string serialise(const Url& url) {
  std::string out = url.scheme + ":";
  if (url.host) {
    out += "//";
    if (!url.username.empty() || !url.password.empty()) {
      out += url.username;
      if (!url.password.empty()) out += ":" + url.password;
      out += "@";
    }
    out += *url.host;
    if (url.port) out += ":" + std::to_string(*url.port);
  }
  if (url.opaque_path) {
    out += *url.opaque_path;
  } else {
    // Keeps a path that starts with an empty segment from being read as a host next time.
    if (!url.host && url.path.size() > 1 && url.path.front().empty()) out += "/.";
    for (const std::string& segment : url.path) out += "/" + segment;
  }
  if (url.query) out += "?" + *url.query;
  if (url.fragment) out += "#" + *url.fragment;
  return out;
}

}  // namespace

core::Result<std::string> WhatwgUrlParser::normalise(std::string_view address) const {
  auto url = parse(address);
  if (!url) return url.error();
  return serialise(*url);
}

}  // namespace tarnwick::system
