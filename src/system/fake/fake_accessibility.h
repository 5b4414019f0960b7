#pragma once
// A scriptable accessibility service: element trees per process, with roles, attributes and frames,
// the desktop-wide switch, and an absent bus. `run` executes the work inline on the calling thread,
// serialised by a mutex as the real backend serialises its runs. Script the trees before the code under
// test runs (those script methods are not meant to race with `run`); the switch is thread-safe.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "system/accessibility.h"

namespace tarnwick::system::fake {

class FakeAccessibility final : public Accessibility {
 public:
  // One scripted element. "AXChildren" and "AXParent" follow the tree unless set explicitly; the fake
  // owns every node, so references stay valid for the fake's life.
  class Node {
   public:
    Node& set(std::string_view attribute, AxValue value);
    Node& unset(std::string_view attribute);
    Node& title(std::string text) { return set(ax::title, std::move(text)); }
    Node& description(std::string text) { return set(ax::description, std::move(text)); }
    Node& value(std::string text) { return set(ax::value, std::move(text)); }
    Node& frame(Rect rect) { return set(ax::frame, rect); }
    // Appends a child with this role ("" for none) and answers it.
    Node& add_child(std::string role);

    Node* parent() const { return m_parent; }

   private:
    friend class FakeAccessibility;
    Node(FakeAccessibility& owner, Node* parent) : m_owner(owner), m_parent(parent) {}

    FakeAccessibility& m_owner;
    Node* m_parent;
    std::deque<Node*> m_children;
    std::map<std::string, AxValue, std::less<>> m_attributes;
  };

  FakeAccessibility();
  ~FakeAccessibility() override;
  FakeAccessibility(const FakeAccessibility&) = delete;
  FakeAccessibility& operator=(const FakeAccessibility&) = delete;

  // The application element of a process (role "AXApplication"), created on first use.
  Node& application(std::int32_t pid, std::string toolkit = "GTK");
  void remove_application(std::int32_t pid);
  // Fixes what a hit test in the process answers; without it the hit is the deepest element whose
  // frame holds the point (later siblings first, as they paint on top).
  void set_hit(std::int32_t pid, Node* node);
  // What a hit test in the process answers when asked within the native window `window`; ahead of
  // `set_hit` and of the frames.
  void set_hit_in_window(std::int32_t pid, std::uint64_t window, Node* node);
  void set_bus_available(bool available);
  void set_toolkit_accessibility(bool enabled);
  void fail_toolkit_accessibility_switch(bool fail);

  // How many times an attribute was read (all elements together), for tests of search limits.
  int reads_of(std::string_view attribute) const;
  // How many child elements were handed out, through "AXChildren" or one by one.
  int children_handed_out() const;
  // The values written to the desktop-wide switch, oldest first.
  std::deque<bool> switch_writes() const;
  // How many times `prepare` was called.
  int preparations() const { return m_preparations; }

  core::Result<void> run(const std::function<void(AccessibilitySession&)>& work) override;
  void prepare() override { ++m_preparations; }
  core::Result<bool> toolkit_accessibility_enabled() override;
  core::Result<void> set_toolkit_accessibility_enabled(bool enabled) override;

 private:
  class Session;
  struct App {
    Node* root = nullptr;
    std::string toolkit;
    std::optional<Node*> hit;
    std::map<std::uint64_t, Node*> window_hits;
  };

  Node& make_node(Node* parent);

  std::mutex m_run_mutex;  // serialises `run`, like the real backend
  std::deque<std::unique_ptr<Node>> m_nodes;
  std::map<std::int32_t, App> m_apps;
  std::map<std::string, int, std::less<>> m_reads;
  int m_children_handed_out = 0;
  std::atomic<bool> m_bus_available = true;
  std::atomic<int> m_preparations = 0;
  // The desktop-wide switch is used from any thread, outside `run`, as the real one is.
  mutable std::mutex m_switch_mutex;
  std::deque<bool> m_switch_writes;  // Guarded by m_switch_mutex.
  bool m_toolkit_enabled = false;    // Guarded by m_switch_mutex.
  bool m_switch_fails = false;       // Guarded by m_switch_mutex.
};

}  // namespace tarnwick::system::fake
