// The real program and another user's process at its single-instance socket: the program neither
// hands its launch to a stranger nor takes one from a stranger, and still starts and serves its own
// user. Acting as another user needs root, which the test desktop (and CI) runs as.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/file_descriptor.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/program_under_test.h"
#include "tests/support/eventually.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

constexpr uid_t other_user = 65534;

std::filesystem::path instance_socket() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return std::filesystem::path(runtime ? runtime : "") / "com.tarnwick.desktop.instance";
}

// The socket's path is free from the start (a program ended without asking leaves its socket) and at
// the end, so later programs start as usual.
struct SocketPathCleaner {
  SocketPathCleaner() { remove(); }
  ~SocketPathCleaner() { remove(); }
  static void remove() {
    std::error_code ignored;
    std::filesystem::remove(instance_socket(), ignored);
  }
};

// Another user's process at the socket. LeakSanitizer is off in it: its leak check stops the threads
// with ptrace, which a process whose effective user is not its real one may not use, so the check
// would die at exit; the peer is a test helper whose leaks nobody needs.
core::Result<std::unique_ptr<SpawnedProcess>> start_other_user_peer(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), TARNWICK_OTHER_USER_PEER);
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string inherited = options != nullptr && *options != '\0' ? std::string(options) + ":" : "";
  return SpawnedProcess::start(arguments, {"ASAN_OPTIONS=" + inherited + "detect_leaks=0"});
}

bool reported(const ProgramHome& home, const std::string& text) {
  return eventually([&] { return home.program_errors().find(text) != std::string::npos; });
}

class SingleInstanceFaults : public testing::Test {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(has_display() && has_session_bus() && std::getenv("XDG_RUNTIME_DIR"),
                   "a display, a session bus and a runtime folder");
    TARNWICK_NEEDS(::geteuid() == 0, "root, to act as another user");
    home.keep_program_errors();
  }

  SocketPathCleaner cleaner;
  ProgramHome home;
};

TEST_F(SingleInstanceFaults, ASocketFileOfAnotherUserIsLeftAloneAndTheProgramRunsAlone) {
  const auto path = instance_socket();
  {
    core::FileDescriptor left(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(left.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }  // nobody listens there now
  ASSERT_EQ(::chown(path.c_str(), other_user, other_user), 0);

  auto program = home.start_program();
  ASSERT_TRUE(program) << program.error().message;
  EXPECT_TRUE(reported(home, "single instance unavailable, running alone: single instance: " + path.string() +
                                 " is not a socket of this user"))
      << home.program_errors();
  struct stat info {};
  ASSERT_EQ(::lstat(path.c_str(), &info), 0) << "another user's file was removed";
  EXPECT_EQ(info.st_uid, other_user);
}

TEST_F(SingleInstanceFaults, ALaunchIsNotHandedToAListenerOfAnotherUser) {
  auto listener = start_other_user_peer({"listen", instance_socket().string()});
  ASSERT_TRUE(listener) << listener.error().message;
  ASSERT_TRUE((*listener)->wait_for("listening", 10s));

  // The program connects, sees a stranger and sends nothing: it runs on its own instead.
  auto program = home.start_program();
  ASSERT_TRUE(program) << program.error().message;
  EXPECT_TRUE(reported(home, "single instance unavailable, running alone: single instance: the peer runs as user " +
                                 std::to_string(other_user) + ", not as user " + std::to_string(::geteuid())))
      << home.program_errors();
  auto connection = (*listener)->read_line(10s);
  ASSERT_TRUE(connection) << connection.error().message;
  EXPECT_EQ(*connection, "connection 0");
}

TEST_F(SingleInstanceFaults, ALaunchFromAnotherUserIsRefusedAndTheOwnUsersStillArrive) {
  auto program = home.start_program();
  ASSERT_TRUE(program) << program.error().message;
  auto window = main_window();
  ASSERT_TRUE(window);
  ASSERT_TRUE(request_close(window->id));
  ASSERT_TRUE(eventually([] { return !main_window_viewable(); })) << "the main window did not hide";

  auto stranger = start_other_user_peer({"connect", instance_socket().string(), "tarnwick://record"});
  ASSERT_TRUE(stranger) << stranger.error().message;
  auto answer = (*stranger)->read_line(20s);
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(*answer, "answered 0");  // no acknowledgement: the launch was not taken
  EXPECT_TRUE(reported(home, "single instance: the peer runs as user " + std::to_string(other_user) + ", not as user " +
                                 std::to_string(::geteuid()) + "; connection refused"))
      << home.program_errors();
  EXPECT_FALSE(main_window_viewable()) << "a stranger's launch showed the window";

  auto own = home.launch_again({});
  ASSERT_TRUE(own) << own.error().message;
  EXPECT_EQ(*own, 0);
  EXPECT_TRUE(eventually([] { return main_window_viewable(); })) << describe_windows();
}

}  // namespace
}  // namespace tarnwick::test
