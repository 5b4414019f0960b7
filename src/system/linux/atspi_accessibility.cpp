#include "system/linux/atspi_accessibility.h"

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "system/linux/accessibility_helper_process.h"
#include "system/linux/accessibility_helper_protocol.h"
#include "system/linux/glib_handles.h"

namespace tarnwick::system::linux_impl {

namespace {

using namespace helper;

constexpr int status_call_timeout_ms = 600;
// One request may take a few of the helper's 0.6 s timeouts (an application that stops answering in
// the middle of a look-up); a helper silent for longer than this hangs, and is dropped.
constexpr auto answer_deadline = std::chrono::seconds(3);

// An element is a number the helper handed out in this run.
struct RemoteHandle final : AccessibleHandle {
  RemoteHandle(ElementId element_id, std::uint64_t run_number) : id(element_id), run(run_number) {}
  ElementId id;
  std::uint64_t run;
};

// The session of one run, one request and answer per call. After a failed exchange every call reads
// as absent and the helper is dropped when the run ends.
class RemoteSession final : public AccessibilitySession {
 public:
  RemoteSession(int socket, std::uint64_t run) : m_socket(socket), m_run(run) {}

  bool broken() const { return m_broken; }

  // Opens the session in a helper that answered Ready before; false when it has gone.
  bool begin_known_ready() {
    Writer out;
    out.u8(static_cast<std::uint8_t>(Operation::BeginKnownReady));
    if (!send_message(m_socket, out.bytes(), std::chrono::steady_clock::now() + answer_deadline)) m_broken = true;
    return !m_broken;
  }

  // Opens the session in the helper: Ready, NoBus, or an error when the helper did not answer.
  core::Result<BeginStatus> begin() {
    if (!send_message(m_socket, Writer().u8(static_cast<std::uint8_t>(Operation::Begin)).bytes(),
                      std::chrono::steady_clock::now() + answer_deadline))
      m_broken = true;
    return begin_answer();
  }

  // The answer to a Begin sent before this session (by `prepare`).
  core::Result<BeginStatus> begin_answer() {
    std::optional<std::string> answer;
    if (!m_broken) {
      auto received = receive_message(m_socket, std::chrono::steady_clock::now() + answer_deadline);
      if (received) answer = std::move(*received);
      m_broken = !answer;
    }
    if (!answer) return core::Error("the accessibility helper did not answer", core::ErrorCode::Unavailable);
    Reader in(*answer);
    const auto status = static_cast<BeginStatus>(in.u8());
    if (in.failed()) return core::Error("malformed answer from the accessibility helper");
    return status;
  }

  // Lets the helper forget the run's elements; it sends no answer.
  void end() {
    if (m_broken) return;
    Writer out;
    out.u8(static_cast<std::uint8_t>(Operation::End));
    if (!send_message(m_socket, out.bytes(), std::chrono::steady_clock::now() + answer_deadline)) m_broken = true;
  }

  Element application(std::int32_t pid) override {
    return element_answer(Writer().u8(static_cast<std::uint8_t>(Operation::Application)).i32(pid));
  }

  // The hit element comes with its role and title, which are kept for the rest of the run.
  Element element_at_position(const Element& application, double x, double y, const ShownWindow& window) override {
    Writer request;
    request.u8(static_cast<std::uint8_t>(Operation::ElementAt)).u32(id_of(application)).f64(x).f64(y);
    write_window(request, window);
    auto answer = exchange(request);
    if (!answer) return nullptr;
    Reader in(*answer);
    const ElementId id = in.u32();
    if (in.failed() || id == 0) return nullptr;
    const auto element_of_id = [this](ElementId each) { return element_of(each); };
    AxValue role = read_value(in, element_of_id);
    AxValue title = read_value(in, element_of_id);
    if (!in.failed()) {
      m_roles.emplace(id, std::move(role));
      m_titles.emplace(id, std::move(title));
    }
    return element_of(id);
  }

  // The description rules read an element's title right after its role, so the two come in one
  // exchange; the title is kept for the rest of the run.
  AxValue attribute(const Element& element, std::string_view name) override {
    const ElementId id = id_of(element);
    if (auto kept = m_roles.find(id); name == ax::role && kept != m_roles.end()) return kept->second;
    if (auto kept = m_titles.find(id); name == ax::title && kept != m_titles.end()) return kept->second;
    const bool with_title = name == ax::role && id != 0;
    Writer request;
    request.u8(static_cast<std::uint8_t>(Operation::Attributes)).u32(id).u32(with_title ? 2 : 1).text(name);
    if (with_title) request.text(ax::title);
    auto answer = exchange(request);
    if (!answer) return {};
    Reader in(*answer);
    const auto element_of_id = [this](ElementId each) { return element_of(each); };
    AxValue value = read_value(in, element_of_id);
    if (with_title) {
      AxValue title = read_value(in, element_of_id);
      if (!in.failed()) m_titles.emplace(id, std::move(title));
    }
    return value;
  }

  std::size_t child_count(const Element& element) override {
    auto answer = exchange(Writer().u8(static_cast<std::uint8_t>(Operation::ChildCount)).u32(id_of(element)));
    if (!answer) return 0;
    Reader in(*answer);
    const std::uint32_t count = in.u32();
    return in.failed() ? 0 : count;
  }

  Element child_at(const Element& element, std::size_t index) override {
    if (index > UINT32_MAX) return nullptr;
    return element_answer(Writer()
                              .u8(static_cast<std::uint8_t>(Operation::ChildAt))
                              .u32(id_of(element))
                              .u32(static_cast<std::uint32_t>(index)));
  }

  std::string toolkit_name(const Element& application) override {
    auto answer = exchange(Writer().u8(static_cast<std::uint8_t>(Operation::ToolkitName)).u32(id_of(application)));
    if (!answer) return {};
    Reader in(*answer);
    std::string name = in.text();
    return in.failed() ? std::string() : name;
  }

 private:
  std::optional<std::string> exchange(const Writer& request) {
    if (m_broken) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + answer_deadline;
    if (!send_message(m_socket, request.bytes(), deadline)) {
      m_broken = true;
      return std::nullopt;
    }
    auto answer = receive_message(m_socket, deadline);
    if (!answer) {
      m_broken = true;
      return std::nullopt;
    }
    return std::move(*answer);
  }

  Element element_answer(const Writer& request) {
    auto answer = exchange(request);
    if (!answer) return nullptr;
    Reader in(*answer);
    const ElementId id = in.u32();
    return in.failed() ? nullptr : element_of(id);
  }

  // An element of an earlier run (kept against the rules) is no element in this one.
  ElementId id_of(const Element& element) const {
    const auto* remote = dynamic_cast<const RemoteHandle*>(element.get());
    return remote && remote->run == m_run ? remote->id : 0;
  }

  Element element_of(ElementId id) const { return id == 0 ? nullptr : std::make_shared<RemoteHandle>(id, m_run); }

  int m_socket;
  std::uint64_t m_run;
  bool m_broken = false;
  std::map<ElementId, AxValue> m_roles;
  std::map<ElementId, AxValue> m_titles;
};

core::Result<GObjectPtr<GDBusConnection>> session_bus() {
  GError* raw_error = nullptr;
  GObjectPtr<GDBusConnection> bus = adopt_gobject(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!bus) return core::Error("no session bus", core::ErrorCode::Unavailable);
  return bus;
}

}  // namespace

AtspiAccessibility::AtspiAccessibility() : AtspiAccessibility(own_executable_path) {}

AtspiAccessibility::AtspiAccessibility(std::filesystem::path helper_executable)
    : m_helper_executable(std::move(helper_executable)) {}

AtspiAccessibility::~AtspiAccessibility() {
  {
    std::lock_guard lock(m_preparation_mutex);
    m_stopping = true;
  }
  m_preparation_wake.notify_all();
  m_preparation_done.notify_all();
  if (m_preparer.joinable()) (void)m_preparer.join();
}

std::optional<pid_t> AtspiAccessibility::helper_process_id() const {
  std::lock_guard lock(m_mutex);
  if (!m_helper) return std::nullopt;
  return m_helper->pid();
}

void AtspiAccessibility::prepare() {
  {
    std::lock_guard lock(m_preparation_mutex);
    if (m_stopping) return;
    m_preparation_asked = true;
    if (!m_preparer.joinable()) {
      auto started = core::spawn_thread("accessibility-preparer", [this] { serve_preparations(); });
      if (!started) {
        // Without the thread nothing is prepared: the first run starts the helper itself.
        m_preparation_asked = false;
        return;
      }
      m_preparer = std::move(*started);
    }
  }
  m_preparation_wake.notify_one();
}

void AtspiAccessibility::serve_preparations() {
  std::unique_lock lock(m_preparation_mutex);
  for (;;) {
    m_preparation_wake.wait(lock, [this] { return m_preparation_asked || m_stopping; });
    if (m_stopping) return;
    m_preparation_asked = false;
    m_preparing = true;
    lock.unlock();
    start_prepared_helper();
    lock.lock();
    m_preparing = false;
    m_preparation_done.notify_all();
  }
}

void AtspiAccessibility::wait_for_preparation() {
  std::unique_lock lock(m_preparation_mutex);
  m_preparation_done.wait(lock, [this] { return m_stopping || (!m_preparation_asked && !m_preparing); });
}

void AtspiAccessibility::start_prepared_helper() {
  std::lock_guard lock(m_mutex);
  if (m_helper) return;
  auto started = AccessibilityHelperProcess::start(m_helper_executable);
  if (!started) return;  // the first run tries again and reports it
  m_helper = std::move(*started);
  m_helper_ready = false;
  // The helper connects and learns the applications meanwhile; the first run takes the answer to this
  // Begin.
  Writer begin;
  begin.u8(static_cast<std::uint8_t>(Operation::Begin));
  Writer learn;
  learn.u8(static_cast<std::uint8_t>(Operation::LearnApplications));
  const auto deadline = std::chrono::steady_clock::now() + answer_deadline;
  m_begin_sent = send_message(m_helper->socket(), begin.bytes(), deadline) &&
                 send_message(m_helper->socket(), learn.bytes(), deadline);
  if (!m_begin_sent) m_helper.reset();
}

core::Result<void> AtspiAccessibility::run(const std::function<void(AccessibilitySession&)>& work) {
  // A helper being prepared is the one to use: it comes no later than one started here would, and one
  // started here would end with this thread.
  wait_for_preparation();
  std::lock_guard lock(m_mutex);
  // A helper that died since the last run is found out by the opening exchange: start a new one and
  // try once more.
  for (int attempt = 0;; ++attempt) {
    if (!m_helper) {
      m_helper_ready = false;
      m_begin_sent = false;
      auto started = AccessibilityHelperProcess::start(m_helper_executable);
      if (!started) return started.error();
      m_helper = std::move(*started);
    }
    RemoteSession session(m_helper->socket(), ++m_runs);
    if (m_helper_ready && !session.begin_known_ready()) {
      m_helper.reset();
      if (attempt == 0) continue;
      return core::Error("the accessibility helper has gone", core::ErrorCode::Unavailable);
    }
    core::Result<BeginStatus> status = BeginStatus::Ready;
    if (!m_helper_ready) status = std::exchange(m_begin_sent, false) ? session.begin_answer() : session.begin();
    if (!status) {
      m_helper.reset();
      if (attempt == 0) continue;
      return status.error();
    }
    if (*status != BeginStatus::Ready) {
      if (session.broken()) m_helper.reset();
      return core::Error("the accessibility bus is not reachable", core::ErrorCode::Unavailable);
    }
    m_helper_ready = true;
    struct EndOfRun {
      RemoteSession& session;
      std::unique_ptr<AccessibilityHelperProcess>& helper;
      ~EndOfRun() {
        session.end();
        if (session.broken()) helper.reset();
      }
    } end_of_run{session, m_helper};
    work(session);
    return core::ok();
  }
}

// The switch lives on the accessibility bus launcher (org.a11y.Status on the session bus), so it needs
// no libatspi and no helper.
core::Result<bool> AtspiAccessibility::toolkit_accessibility_enabled() {
  auto bus = session_bus();
  if (!bus) return bus.error();
  GError* raw_error = nullptr;
  GVariantPtr reply(
      g_dbus_connection_call_sync(bus->get(), "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                                  g_variant_new("(ss)", "org.a11y.Status", "IsEnabled"), G_VARIANT_TYPE("(v)"),
                                  G_DBUS_CALL_FLAGS_NONE, status_call_timeout_ms, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!reply) return core::Error("cannot read the accessibility switch", core::ErrorCode::Unavailable);
  GVariantPtr value;
  {
    GVariant* inner = nullptr;
    g_variant_get(reply.get(), "(v)", &inner);
    value.reset(inner);
  }
  if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN))
    return core::Error("the accessibility switch is not a boolean");
  return g_variant_get_boolean(value.get()) != FALSE;
}

core::Result<void> AtspiAccessibility::set_toolkit_accessibility_enabled(bool enabled) {
  auto bus = session_bus();
  if (!bus) return bus.error();
  GError* raw_error = nullptr;
  GVariantPtr reply(g_dbus_connection_call_sync(
      bus->get(), "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
      g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(enabled ? TRUE : FALSE)), nullptr,
      G_DBUS_CALL_FLAGS_NONE, status_call_timeout_ms, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!reply) return core::Error("cannot change the accessibility switch", core::ErrorCode::Unavailable);
  return core::ok();
}

}  // namespace tarnwick::system::linux_impl
