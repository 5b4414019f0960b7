#include "system/linux/accessibility_helper_server.h"

#include <glib-unix.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/linux/accessibility_helper_process.h"
#include "system/linux/accessibility_helper_protocol.h"
#include "system/linux/atspi_bus.h"
#include "system/linux/atspi_session.h"
#include "system/linux/glib_handles.h"
#include "system/linux/x11_handles.h"

namespace tarnwick::system::linux_impl {

namespace {

using namespace helper;

// The rest of a request that has begun to arrive comes at once; a peer that stops mid-message has gone.
constexpr auto request_patience = std::chrono::seconds(5);
constexpr auto answer_patience = std::chrono::seconds(5);

class Server {
 public:
  Server(int fd, GMainLoop* loop) : m_fd(fd), m_loop(loop), m_display(open_display()) {}

  // One request; false ends the loop.
  bool handle_one() {
    auto request = receive_message(m_fd, std::chrono::steady_clock::now() + request_patience);
    if (!request) return false;
    // The first exchange tells the two builds apart, and comes before anything else.
    if (!m_greeted) {
      const auto version = hello_version(*request);
      if (!version) return false;
      m_greeted = true;
      const bool same_build = *version == protocol_version;
      return send_message(m_fd, hello_message(protocol_version), std::chrono::steady_clock::now() + answer_patience) &&
             same_build;
    }
    Reader in(*request);
    Writer out;
    const auto operation = static_cast<Operation>(in.u8());
    bool keep_serving = true;
    switch (operation) {
      case Operation::Begin:
        keep_serving = begin(out);
        break;
      case Operation::End:
        m_session.reset();
        m_elements.clear();
        return true;  // no answer
      case Operation::Application: {
        const std::int32_t pid = in.i32();
        out.u32(id_of(m_session && !in.failed() ? m_session->application(pid) : nullptr));
        break;
      }
      case Operation::ElementAt: {
        const Element application = element_of(in.u32());
        const double x = in.f64();
        const double y = in.f64();
        const ShownWindow window = read_window(in);
        const Element hit =
            m_session && !in.failed() ? m_session->element_at_position(application, x, y, window) : nullptr;
        const ElementId id = id_of(hit);
        out.u32(id);
        // The description reads the hit element's role and title first thing: they come with it.
        if (id != 0) {
          for (std::string_view name : {ax::role, ax::title})
            write_value(out, m_session->attribute(hit, name), [this](const Element& each) { return id_of(each); });
        }
        break;
      }
      case Operation::BeginKnownReady: {
        Writer unused;
        begin(unused);
        return true;  // no answer
      }
      case Operation::LearnApplications:
        if (m_bus == AtspiBusState::Ready) learn_applications(m_known);
        return true;  // no answer
      case Operation::Attributes: {
        const Element element = element_of(in.u32());
        const std::uint32_t count = in.u32();
        for (std::uint32_t i = 0; i < count && !in.failed(); ++i) {
          const std::string name = in.text();
          const AxValue value = m_session && !in.failed() ? m_session->attribute(element, name) : AxValue{};
          write_value(out, value, [this](const Element& each) { return id_of(each); });
        }
        if (in.failed()) return false;
        break;
      }
      case Operation::ToolkitName: {
        const Element application = element_of(in.u32());
        out.text(m_session && !in.failed() ? m_session->toolkit_name(application) : std::string());
        break;
      }
      case Operation::ChildCount: {
        const Element element = element_of(in.u32());
        const std::size_t count = m_session && !in.failed() ? m_session->child_count(element) : 0;
        out.u32(static_cast<std::uint32_t>(std::min<std::size_t>(count, UINT32_MAX)));
        break;
      }
      case Operation::ChildAt: {
        const Element element = element_of(in.u32());
        const std::uint32_t index = in.u32();
        out.u32(id_of(m_session && !in.failed() ? m_session->child_at(element, index) : nullptr));
        break;
      }
      default:
        return false;  // not a peer of ours
    }
    if (!send_message(m_fd, out.bytes(), std::chrono::steady_clock::now() + answer_patience)) return false;
    return keep_serving;
  }

  void quit() { g_main_loop_quit(m_loop); }

 private:
  // Connects libatspi when the bus has come; a libatspi that failed to start ends this helper after
  // the answer, so the next session starts a fresh one.
  bool begin(Writer& out) {
    m_session.reset();
    m_elements.clear();
    if (m_bus == AtspiBusState::NoBus) m_bus = connect_atspi(m_display.get());
    if (m_bus != AtspiBusState::Ready) {
      out.u8(static_cast<std::uint8_t>(BeginStatus::NoBus));
      return m_bus != AtspiBusState::Broken;
    }
    m_session = make_atspi_session(m_display.get(), m_known);
    out.u8(static_cast<std::uint8_t>(BeginStatus::Ready));
    return true;
  }

  ElementId id_of(const Element& element) {
    if (!element) return 0;
    m_elements.push_back(element);
    return static_cast<ElementId>(m_elements.size());
  }

  Element element_of(ElementId id) const { return id == 0 || id > m_elements.size() ? nullptr : m_elements[id - 1]; }

  int m_fd;
  bool m_greeted = false;
  GMainLoop* m_loop;
  DisplayPtr m_display;
  AtspiBusState m_bus = AtspiBusState::NoBus;
  KnownApplications m_known;
  std::unique_ptr<AccessibilitySession> m_session;
  std::vector<Element> m_elements;  // the session's elements; an element's id is its place + 1
};

gboolean on_readable(gint, GIOCondition, gpointer data) {
  auto* server = static_cast<Server*>(data);
  if (server->handle_one()) return G_SOURCE_CONTINUE;
  server->quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<int> serve_if_accessibility_helper(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], accessibility_helper_argument) != 0) return std::nullopt;
  constexpr int socket_fd = 3;
  struct stat socket_status {};
  if (fstat(socket_fd, &socket_status) != 0 || !S_ISSOCK(socket_status.st_mode)) {
    std::fputs("the accessibility helper is started by Tarnwick Desktop only\n", stderr);
    return 2;
  }
  // Never outlive the program, even when it ends without closing the socket (it is killed).
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Started through /proc/self/exe, the kernel would name the process "exe".
  prctl(PR_SET_NAME, "tarnwick-a11y");
  // A write to a program that has gone reports an error instead of ending the helper.
  signal(SIGPIPE, SIG_IGN);
  return serve_accessibility_requests(socket_fd);
}

int serve_accessibility_requests(int socket_fd) {
  GMainLoopPtr loop(g_main_loop_new(nullptr, FALSE));
  Server server(socket_fd, loop.get());
  g_unix_fd_add(socket_fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_readable, &server);
  g_main_loop_run(loop.get());
  return 0;
}

}  // namespace tarnwick::system::linux_impl
