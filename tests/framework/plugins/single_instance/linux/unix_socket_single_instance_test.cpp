#include "framework/plugins/single_instance/linux/unix_socket_single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tarnwick::framework::linux_impl {
namespace {

constexpr const char* identifier = "com.tarnwick.test";

// Collects hand-overs from the listening thread.
class Inbox {
 public:
  SecondLaunchHandler handler() {
    return [this](LaunchRequest launch) {
      std::lock_guard guard(m_mutex);
      m_launches.push_back(std::move(launch));
      m_changed.notify_all();
    };
  }
  std::vector<LaunchRequest> wait_for(std::size_t count) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_launches.size() >= count; });
    return m_launches;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<LaunchRequest> m_launches;
};

class UnixSocketSingleInstanceTest : public testing::Test {
 protected:
  UnixSocketInstanceOptions options(std::uint32_t uid = static_cast<std::uint32_t>(::geteuid())) const {
    return {m_folder.path().string(), uid};
  }
  test::TempFolder m_folder;
  Inbox m_inbox;
};

TEST_F(UnixSocketSingleInstanceTest, ASecondProcessHandsItsLaunchToTheFirstAndExitsZero) {
  UnixSocketSingleInstance backend(options());
  auto first = backend.claim(identifier, {{"/usr/bin/tarnwick"}, "/"}, m_inbox.handler());
  ASSERT_TRUE(first) << first.error().message;
  ASSERT_EQ(first->outcome, InstanceClaim::Outcome::Primary);

  const LaunchRequest second_launch{{"/usr/bin/tarnwick", "tarnwick://record", "", "two words"}, "/home/someone"};
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UnixSocketSingleInstance other(options());
    auto claim = other.claim(identifier, second_launch, nullptr);
    ::_exit(claim && claim->outcome == InstanceClaim::Outcome::HandedOver ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  auto launches = m_inbox.wait_for(1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0], second_launch);
}

TEST_F(UnixSocketSingleInstanceTest, ReleaseLetsTheNextProcessLead) {
  UnixSocketSingleInstance backend(options());
  auto first = backend.claim(identifier, {}, m_inbox.handler());
  ASSERT_TRUE(first);
  first->lease->release();
  first->lease->release();  // twice is harmless

  Inbox next_inbox;
  auto next = backend.claim(identifier, {}, next_inbox.handler());
  ASSERT_TRUE(next) << next.error().message;
  EXPECT_EQ(next->outcome, InstanceClaim::Outcome::Primary);
  // The old lease, gone for good, must not remove the new leader's socket.
  first->lease.reset();
  auto third = backend.claim(identifier, {{"x"}, "/"}, nullptr);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->outcome, InstanceClaim::Outcome::HandedOver);
  EXPECT_EQ(next_inbox.wait_for(1).size(), 1u);
}

TEST_F(UnixSocketSingleInstanceTest, TakesOverTheSocketOfACrashedInstance) {
  UnixSocketSingleInstance backend(options());
  auto path = backend.socket_path(identifier);
  ASSERT_TRUE(path);
  {
    // Bound and closed without unlinking: what a killed instance leaves behind.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path->c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  auto claim = backend.claim(identifier, {}, m_inbox.handler());
  ASSERT_TRUE(claim) << claim.error().message;
  EXPECT_EQ(claim->outcome, InstanceClaim::Outcome::Primary);
  auto later = backend.claim(identifier, {{"again"}, "/tmp"}, nullptr);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->outcome, InstanceClaim::Outcome::HandedOver);
  EXPECT_EQ(m_inbox.wait_for(1).size(), 1u);
}

TEST_F(UnixSocketSingleInstanceTest, PeersOfAnotherUserAreRefusedOnBothEnds) {
  const std::uint32_t other_uid = static_cast<std::uint32_t>(::geteuid()) + 1;

  // A leader that trusts only another user drops our launch unheard.
  UnixSocketSingleInstance strict_leader(options(other_uid));
  auto leader = strict_leader.claim(identifier, {}, m_inbox.handler());
  ASSERT_TRUE(leader);
  UnixSocketSingleInstance launcher(options());
  auto refused = launcher.claim(identifier, {{"mine"}, "/"}, nullptr);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(m_inbox.wait_for(0).empty());

  // A launcher that trusts only another user will not hand its arguments to us.
  UnixSocketSingleInstance suspicious(options(other_uid));
  auto kept = suspicious.claim(identifier, {{"secret"}, "/"}, nullptr);
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.error().code, core::ErrorCode::Unauthorized);
  EXPECT_TRUE(m_inbox.wait_for(0).empty());
}

TEST(UnixSocketSingleInstance, NeedsARuntimeFolder) {
  UnixSocketSingleInstance backend({"", 0});
  auto claim = backend.claim(identifier, {}, nullptr);
  ASSERT_FALSE(claim);
  EXPECT_EQ(claim.error().code, core::ErrorCode::Unavailable);
}

TEST(LaunchMessage, RoundTripsAndRejectsDamagedBytes) {
  const LaunchRequest launch{{"/bin/t", "tarnwick://auth?state=x", std::string("\xff\x00z", 3)}, "/w d"};
  const std::string bytes = encode_launch(launch);
  auto decoded = decode_launch(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, launch);
  for (const std::string& damaged :
       {bytes.substr(0, bytes.size() - 1), bytes + "x", std::string("\xff\xff\xff\xff"), std::string()}) {
    EXPECT_FALSE(decode_launch(damaged));
  }
}

}  // namespace
}  // namespace tarnwick::framework::linux_impl
