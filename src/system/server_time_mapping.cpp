#include "system/server_time_mapping.h"

#include <algorithm>
#include <chrono>

namespace tarnwick::system {
namespace {

// How far `to` lies after `from` on the server's wrapping clock: the nearer way round.
std::chrono::milliseconds server_distance(std::uint32_t from, std::uint32_t to) {
  return std::chrono::milliseconds(static_cast<std::int32_t>(to - from));
}

}  // namespace

void ServerTimeMapping::add_sample(std::uint32_t server_time, core::MonotonicInstant sent,
                                   core::MonotonicInstant received) {
  if (received < sent) std::swap(sent, received);
  // A stamp counts whole milliseconds: the server's clock may have turned to it up to 1 ms before it
  // was read.
  const Window fresh{server_time, sent - std::chrono::milliseconds(1), received, received};
  if (!m_window) {
    m_window = fresh;
    return;
  }
  const auto shift = server_distance(m_window->server_time, server_time);
  Window narrowed = fresh;
  narrowed.earliest = std::max(fresh.earliest, m_window->earliest + shift);
  narrowed.latest = std::min(fresh.latest, m_window->latest + shift);
  m_window = narrowed.earliest <= narrowed.latest ? narrowed : fresh;
}

std::optional<core::MonotonicInstant> ServerTimeMapping::sampled_at() const {
  if (!m_window) return std::nullopt;
  return m_window->sampled_at;
}

core::MonotonicInstant ServerTimeMapping::instant_of(std::uint32_t server_time, core::MonotonicInstant read_at) const {
  if (!m_window) return read_at;
  const core::MonotonicInstant turned = m_window->earliest + (m_window->latest - m_window->earliest) / 2;
  return std::min(turned + server_distance(m_window->server_time, server_time), read_at);
}

}  // namespace tarnwick::system
