#pragma once
// Managed state: one shared value per type, put in once (usually by setup) and looked up by type from
// any thread. The registry's own lock is held only to find or insert the pointer.

#include <any>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace tarnwick::framework {

class StateRegistry {
 public:
  StateRegistry() = default;
  StateRegistry(const StateRegistry&) = delete;
  StateRegistry& operator=(const StateRegistry&) = delete;

  // False (and `value` is dropped) when a value of this type is already managed.
  template <typename T>
  bool manage(std::shared_ptr<T> value) {
    std::lock_guard guard(m_mutex);
    return m_values.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(value))).second;
  }

  // The managed value of type T, or null.
  template <typename T>
  std::shared_ptr<T> get() const {
    std::lock_guard guard(m_mutex);
    auto found = m_values.find(std::type_index(typeid(T)));
    if (found == m_values.end()) return nullptr;
    return std::static_pointer_cast<T>(found->second);
  }

  // Drops every value (at the application's end, so that values holding the handle are released).
  void clear() {
    std::unordered_map<std::type_index, std::shared_ptr<void>> dropped;
    {
      std::lock_guard guard(m_mutex);
      dropped.swap(m_values);
    }
  }

 private:
  mutable std::mutex m_mutex;
  std::unordered_map<std::type_index, std::shared_ptr<void>> m_values;  // Guarded by m_mutex.
};

}  // namespace tarnwick::framework
