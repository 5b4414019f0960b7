#include "system/fake/fake_accessibility.h"

#include <utility>

namespace tarnwick::system::fake {

namespace {

struct FakeHandle final : AccessibleHandle {
  explicit FakeHandle(const FakeAccessibility::Node* target) : node(target) {}
  const FakeAccessibility::Node* node;
};

bool contains(const Rect& r, double x, double y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

}  // namespace

FakeAccessibility::Node& FakeAccessibility::Node::set(std::string_view attribute, AxValue value) {
  m_attributes.insert_or_assign(std::string(attribute), std::move(value));
  return *this;
}

FakeAccessibility::Node& FakeAccessibility::Node::unset(std::string_view attribute) {
  if (auto it = m_attributes.find(attribute); it != m_attributes.end()) m_attributes.erase(it);
  return *this;
}

FakeAccessibility::Node& FakeAccessibility::Node::add_child(std::string role) {
  Node& child = m_owner.make_node(this);
  if (!role.empty()) child.set(ax::role, std::move(role));
  m_children.push_back(&child);
  return child;
}

class FakeAccessibility::Session final : public AccessibilitySession {
 public:
  explicit Session(FakeAccessibility& owner) : m_owner(owner) {}

  Element application(std::int32_t pid) override {
    auto it = m_owner.m_apps.find(pid);
    return it == m_owner.m_apps.end() ? nullptr : wrap(it->second.root);
  }

  Element element_at_position(const Element& application, double x, double y, const ShownWindow& window) override {
    const Node* root = unwrap(application);
    if (!root) return nullptr;
    for (auto& [pid, app] : m_owner.m_apps) {
      if (app.root != root) continue;
      if (auto shown = app.window_hits.find(window.id); shown != app.window_hits.end()) return wrap(shown->second);
      if (app.hit) return wrap(*app.hit);
      const Node* deepest = nullptr;
      for (const Node* node = root; node;) {
        const Node* next = nullptr;
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend() && !next; ++it) {
          auto frame = (*it)->m_attributes.find(ax::frame);
          if (frame != (*it)->m_attributes.end() && std::holds_alternative<Rect>(frame->second) &&
              contains(std::get<Rect>(frame->second), x, y))
            next = *it;
        }
        if (next) deepest = next;
        node = next;
      }
      return wrap(deepest);
    }
    return nullptr;
  }

  AxValue attribute(const Element& element, std::string_view name) override {
    ++m_owner.m_reads[std::string(name)];
    const Node* node = unwrap(element);
    if (!node) return {};
    if (auto it = node->m_attributes.find(name); it != node->m_attributes.end()) return it->second;
    if (name == ax::children) {
      std::vector<Element> children;
      for (const Node* child : node->m_children) children.push_back(wrap(child));
      m_owner.m_children_handed_out += static_cast<int>(children.size());
      return children;
    }
    if (name == ax::parent && node->m_parent) return wrap(node->m_parent);
    return {};
  }

  std::size_t child_count(const Element& element) override {
    const Node* node = unwrap(element);
    return node ? node->m_children.size() : 0;
  }

  Element child_at(const Element& element, std::size_t index) override {
    const Node* node = unwrap(element);
    if (!node || index >= node->m_children.size()) return nullptr;
    ++m_owner.m_children_handed_out;
    return wrap(node->m_children[index]);
  }

  std::string toolkit_name(const Element& application) override {
    const Node* root = unwrap(application);
    for (auto& [pid, app] : m_owner.m_apps)
      if (app.root == root) return app.toolkit;
    return {};
  }

 private:
  static Element wrap(const Node* node) { return node ? std::make_shared<FakeHandle>(node) : nullptr; }
  static const Node* unwrap(const Element& element) {
    return element ? static_cast<const FakeHandle&>(*element).node : nullptr;
  }

  FakeAccessibility& m_owner;
};

FakeAccessibility::FakeAccessibility() = default;
FakeAccessibility::~FakeAccessibility() = default;

FakeAccessibility::Node& FakeAccessibility::make_node(Node* parent) {
  m_nodes.push_back(std::unique_ptr<Node>(new Node(*this, parent)));
  return *m_nodes.back();
}

FakeAccessibility::Node& FakeAccessibility::application(std::int32_t pid, std::string toolkit) {
  App& app = m_apps[pid];
  if (!app.root) {
    app.root = &make_node(nullptr);
    app.root->set(ax::role, std::string("AXApplication"));
    app.toolkit = std::move(toolkit);
  }
  return *app.root;
}

void FakeAccessibility::remove_application(std::int32_t pid) { m_apps.erase(pid); }

void FakeAccessibility::set_hit(std::int32_t pid, Node* node) { m_apps[pid].hit = node; }

void FakeAccessibility::set_hit_in_window(std::int32_t pid, std::uint64_t window, Node* node) {
  m_apps[pid].window_hits[window] = node;
}

void FakeAccessibility::set_bus_available(bool available) { m_bus_available = available; }

int FakeAccessibility::children_handed_out() const { return m_children_handed_out; }

int FakeAccessibility::reads_of(std::string_view attribute) const {
  auto it = m_reads.find(attribute);
  return it == m_reads.end() ? 0 : it->second;
}

core::Result<void> FakeAccessibility::run(const std::function<void(AccessibilitySession&)>& work) {
  std::lock_guard lock(m_run_mutex);
  if (!m_bus_available) return core::Error("accessibility bus unavailable", core::ErrorCode::Unavailable);
  Session session(*this);
  work(session);
  return core::ok();
}

void FakeAccessibility::set_toolkit_accessibility(bool enabled) {
  std::lock_guard lock(m_switch_mutex);
  m_toolkit_enabled = enabled;
}

void FakeAccessibility::fail_toolkit_accessibility_switch(bool fail) {
  std::lock_guard lock(m_switch_mutex);
  m_switch_fails = fail;
}

std::deque<bool> FakeAccessibility::switch_writes() const {
  std::lock_guard lock(m_switch_mutex);
  return m_switch_writes;
}

core::Result<bool> FakeAccessibility::toolkit_accessibility_enabled() {
  if (!m_bus_available) return core::Error("accessibility bus unavailable", core::ErrorCode::Unavailable);
  std::lock_guard lock(m_switch_mutex);
  return m_toolkit_enabled;
}

core::Result<void> FakeAccessibility::set_toolkit_accessibility_enabled(bool enabled) {
  std::lock_guard lock(m_switch_mutex);
  if (!m_bus_available || m_switch_fails)
    return core::Error("accessibility switch refused", core::ErrorCode::Unavailable);
  m_switch_writes.push_back(enabled);
  m_toolkit_enabled = enabled;
  return core::ok();
}

}  // namespace tarnwick::system::fake
