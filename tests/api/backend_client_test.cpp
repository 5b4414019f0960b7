#include "api/backend_client.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <thread>

#include "api/api_base.h"
#include "api/app_version.h"
#include "core/json.h"
#include "core/panic.h"
#include "system/fake/fake_environment.h"
#include "system/fake/fake_http_transport.h"
#include "system/linux/curl_http_transport.h"
#include "system/linux/openssl_crypto.h"
#include "tests/support/loopback_server.h"
#include "tests/support/short_timeout_transport.h"

namespace tarnwick::api {
namespace {

using namespace std::chrono_literals;

class Backend : public ::testing::Test {
 protected:
  Backend() { environment->set("TARNWICK_API_BASE", server.base_url() + "/"); }

  core::Result<std::string> upload() {
    return client.upload_image("secret-id-token", "guide-1", "action-1", std::string_view("\x00\x01\x02\xff", 4));
  }

  test::LoopbackServer server;
  std::shared_ptr<system::fake::FakeEnvironment> environment = std::make_shared<system::fake::FakeEnvironment>();
  std::shared_ptr<test::ShortTimeoutTransport> http = std::make_shared<test::ShortTimeoutTransport>(
      std::shared_ptr<system::HttpTransport>(system::linux_impl::CurlHttpTransport::create()), 2000ms);
  BackendClient client{http, environment, std::make_shared<system::linux_impl::OpensslCrypto>()};
};

std::string version_json() { return "\"" + app_version() + "\""; }

TEST_F(Backend, UploadSendsBearerTokenAndSortedBody) {
  server.respond_with(200, R"({"downloadUrl":"https://img/1.png","size":4})");
  ASSERT_EQ(upload().value(), "https://img/1.png");

  const auto request = server.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/uploadimage2http");
  EXPECT_EQ(request.header("Authorization"), "Bearer secret-id-token");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  std::set<std::string> names;  // the loopback server adds its own REMOTE_/LOCAL_ entries
  for (const auto& [name, value] : request.headers)
    if (!name.starts_with("REMOTE_") && !name.starts_with("LOCAL_")) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"Accept", "Authorization", "Content-Length", "Content-Type", "Host"}));
  EXPECT_EQ(request.body,
            R"({"actionId":"action-1","appVersion":)" + version_json() + R"(,"guideId":"guide-1","img":"AAEC/w=="})");
  EXPECT_EQ(http->requested_timeouts(), std::vector<std::chrono::milliseconds>{60s});
}

TEST_F(Backend, CreateGuideSendsSortedBodyWithFractionsAndNulls) {
  server.respond_with(200, R"({"url":"https://guides/1","extra":{"a":1}})");
  GuideRequest request;
  request.id = "guide-1";
  request.title = "Save a \"file\"";
  request.isPublic = true;
  request.teamAccess = 2;
  request.actions = {{"a1", 10, 20.5, "https://img/1", "Click on 'Save'"},
                     {"a2", std::numeric_limits<double>::quiet_NaN(), 3, "https://img/2", "Type"}};
  request.totalW = std::numeric_limits<double>::infinity();
  request.totalH = 900;
  request.devicePixelRatio = 2;
  ASSERT_EQ(client.create_guide("tok", request).value(), "https://guides/1");

  const auto sent = server.requests().at(0);
  EXPECT_EQ(sent.target, "/createguidehttp");
  EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
  EXPECT_EQ(sent.body,
            R"({"actions":[{"description":"Click on 'Save'","id":"a1","image":"https://img/1","x":10.0,"y":20.5},)"
            R"({"description":"Type","id":"a2","image":"https://img/2","x":null,"y":3.0}],"appVersion":)" +
                version_json() +
                R"(,"devicePixelRatio":2.0,"id":"guide-1","permission":{"level":"public","teamAccess":2},)"
                R"("title":"Save a \"file\"","totalH":900.0,"totalW":null})");
}

// The slot is process-wide and other tests set it, so the whole life of it runs in a child process of
// its own, where it starts unset; the child's status says which step went wrong.
TEST(AppVersion, RequestsSayUnknownUntilSetAndOnlyTheFirstSettingCounts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto reported = [] { return core::json::parse_strict(upload_body("g", "a", "")).value()["appVersion"]; };
  EXPECT_EXIT(
      {
        if (reported() != "unknown") std::_Exit(1);
        set_app_version("3.0.4");
        if (reported() != "3.0.4") std::_Exit(2);
        set_app_version("9.9.9");
        if (reported() != "3.0.4") std::_Exit(3);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Backend, ApiBaseIsAppendedWithoutSeparator) {
  environment->set("TARNWICK_API_BASE", server.base_url() + "/fn-");
  server.respond_with(200, R"({"downloadUrl":"u"})");
  ASSERT_TRUE(upload());
  EXPECT_EQ(server.requests().at(0).target, "/fn-uploadimage2http");

  system::fake::FakeEnvironment plain;
  const std::string built_in = api_base(plain);
  EXPECT_TRUE(built_in.starts_with("https://"));
  EXPECT_EQ(built_in.back(), '/');
  plain.set("TARNWICK_API_BASE", "\xc3");
  EXPECT_EQ(api_base(plain), built_in);
}

// The bearer token goes only to an absolute http(s) base. The base without a scheme names the loopback
// server, so a guessed "http://" would reach it.
TEST_F(Backend, ABaseThatIsNotAnAbsoluteHttpAddressFailsBeforeAnythingIsSent) {
  server.respond_with(200, R"({"downloadUrl":"u","url":"g"})");
  const std::string schemeless = server.base_url().substr(7) + "/";
  for (const std::string& base : {std::string(), schemeless, std::string("http://"), std::string("ftp://127.0.0.1/"),
                                  " " + server.base_url() + "/", std::string("file:///tmp/")}) {
    SCOPED_TRACE("base: " + base);
    environment->set("TARNWICK_API_BASE", base);
    const auto uploaded = upload();
    ASSERT_FALSE(uploaded);
    EXPECT_FALSE(is_unauthorized(uploaded.error()));
    EXPECT_EQ(uploaded.error().message,
              "URL rejected: the back end's address is not an absolute http or https address");
    EXPECT_FALSE(client.create_guide("secret-id-token", GuideRequest{}));
  }
  EXPECT_EQ(server.request_count(), 0u);
}

// The bearer token travels over plain http only to this computer. A transport of canned answers stands
// in for the other hosts, so nothing leaves the machine.
TEST(BackendHosts, PlainHttpToAnotherHostGetsNoBearerToken) {
  auto transport = std::make_shared<system::fake::FakeHttpTransport>();
  transport->answer_with([](const system::HttpRequest&) -> core::Result<system::HttpResponse> {
    return system::HttpResponse{200, {}, std::string(R"({"downloadUrl":"u"})")};
  });
  auto environment = std::make_shared<system::fake::FakeEnvironment>();
  BackendClient client{transport, environment, std::make_shared<system::linux_impl::OpensslCrypto>()};
  struct Case {
    const char* base;
    bool sent;
  };
  const Case cases[] = {{"http://api.tarnwick.example/", false},
                        {"http://10.0.0.7:8080/", false},
                        {"http://127.0.0.1.nip.example/", false},
                        {"https://api.tarnwick.example/", true},
                        {"http://localhost:9/", true},
                        {"http://127.0.0.1:9/", true}};
  for (const auto& [base, sent] : cases) {
    SCOPED_TRACE(base);
    environment->set("TARNWICK_API_BASE", base);
    const std::size_t before = transport->requests().size();
    const auto uploaded = client.upload_image("secret-id-token", "guide-1", "action-1", "png");
    EXPECT_EQ(transport->requests().size(), before + (sent ? 1 : 0));
    if (sent) {
      EXPECT_EQ(uploaded.value(), "u");
    } else {
      ASSERT_FALSE(uploaded);
      EXPECT_EQ(uploaded.error().message,
                "URL rejected: the back end's address is plain http to a host other than this computer");
    }
  }
}

TEST_F(Backend, FailedStatusesGoThroughCheckResponse) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string content_type;
    std::string message;  // empty: Unauthorized
  };
  const std::string three_hundred(300, 'a');
  std::string two_byte;
  for (int i = 0; i < 400; ++i) two_byte += "é";
  const Case cases[] = {
      {"401", 401, R"({"error":"expired"})", "application/json", ""},
      {"403", 403, "", "text/plain", ""},
      {"white space only", 500, " \r\n\t\u3000", "text/plain; charset=utf-8",
       "Request failed with status 500 Internal Server Error"},
      {"300 characters", 404, "  " + three_hundred + "\n", "text/plain",
       "Request failed with status 404 Not Found: " + three_hundred},
      {"301 characters", 404, three_hundred + "b", "text/plain",
       "Request failed with status 404 Not Found: " + three_hundred + "\u2026"},
      {"two-byte characters", 400, two_byte, "text/plain",
       "Request failed with status 400 Bad Request: " + two_byte.substr(0, 600) + "\u2026"},
      {"unregistered code", 599, "x", "text/plain", "Request failed with status 599 <unknown status code>: x"},
      {"306", 306, "", "text/plain", "Request failed with status 306 <unknown status code>"},
      {"teapot", 418, "", "text/plain", "Request failed with status 418 I'm a teapot"},
      {"413", 413, "", "text/plain", "Request failed with status 413 Payload Too Large"},
      {"latin-1 body", 502, "caf\xe9 \x80", "text/html; charset=ISO-8859-1",
       "Request failed with status 502 Bad Gateway: caf\u00e9 \u20ac"},
      {"malformed UTF-8", 500,
       "a\xff"
       "b",
       "text/plain",
       "Request failed with status 500 Internal Server Error: a\ufffd"
       "b"},
      {"unknown charset", 500, "ok", "text/plain; charset=x-unheard-of",
       "Request failed with status 500 Internal Server Error: ok"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    server.respond_with(test.status, test.body, test.content_type);
    const auto answer = upload();
    ASSERT_FALSE(answer);
    if (test.message.empty()) {
      EXPECT_TRUE(is_unauthorized(answer.error()));
    } else {
      EXPECT_FALSE(is_unauthorized(answer.error()));
      EXPECT_EQ(answer.error().message, test.message);
    }
  }
}

TEST_F(Backend, SuccessAnswersWithoutTheirKeyAreMessages) {
  struct Case {
    const char* body;
    const char* message;  // a message ending in ": " is a prefix
  };
  const Case cases[] = {
      {R"({"downloadUrl":5})", "Upload response missing downloadUrl"},
      {R"(["https://img"])", "Upload response missing downloadUrl"},
      {R"({"url":"https://img"})", "Upload response missing downloadUrl"},
      {"null", "Upload response missing downloadUrl"},
      {"<html>OK</html>", "error decoding response body: "},
      {R"({"downloadUrl":"a","downloadUrl":"b"})", "error decoding response body: "},
      {"", "error decoding response body: "},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.body);
    server.respond_with(200, test.body);
    const auto answer = upload();
    ASSERT_FALSE(answer);
    const std::string expected = test.message;
    if (expected.ends_with(": ")) {
      EXPECT_TRUE(answer.error().message.starts_with(expected)) << answer.error().message;
    } else {
      EXPECT_EQ(answer.error().message, expected);
    }
  }
  server.respond_with(200, R"({"downloadUrl":"https://img"})");
  const auto guide = client.create_guide("tok", GuideRequest{});
  ASSERT_FALSE(guide);
  EXPECT_EQ(guide.error().message, "Guide response missing url");
}

TEST_F(Backend, TransportFailuresAreMessagesWithoutTheToken) {
  const std::string bases[] = {"", "http://127.0.0.1:1/", "file:///etc/"};
  for (const auto& base : bases) {
    SCOPED_TRACE(base);
    environment->set("TARNWICK_API_BASE", base);
    const auto answer = upload();
    ASSERT_FALSE(answer);
    EXPECT_FALSE(answer.error().message.empty());
    EXPECT_EQ(answer.error().message.find("secret-"), std::string::npos);
  }

  environment->set("TARNWICK_API_BASE", server.base_url() + "/");
  server.hold();
  server.respond([this](const httplib::Request&, httplib::Response&) { server.wait_while_held(); });
  const auto unanswered = upload();
  server.release();
  ASSERT_FALSE(unanswered);
  EXPECT_EQ(unanswered.error().code, core::ErrorCode::Timeout);

  server.respond([](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(100, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
      sink.write("{\"downloadUrl\"", 14);
      return false;
    });
  });
  const auto truncated = upload();
  ASSERT_FALSE(truncated);
  EXPECT_TRUE(truncated.error().message.starts_with("error reading the response body")) << truncated.error().message;

  // Past the body cap; with a time-out long enough that a loaded or sanitized run still reaches the cap.
  server.respond_with(200, "{\"downloadUrl\":\"" + std::string(17 * 1024 * 1024, 'x') + "\"}");
  BackendClient patient_client{
      std::make_shared<test::ShortTimeoutTransport>(
          std::shared_ptr<system::HttpTransport>(system::linux_impl::CurlHttpTransport::create()), 60s),
      environment, std::make_shared<system::linux_impl::OpensslCrypto>()};
  const auto huge =
      patient_client.upload_image("secret-id-token", "guide-1", "action-1", std::string_view("\x00\x01\x02\xff", 4));
  ASSERT_FALSE(huge);
  EXPECT_LT(huge.error().message.size(), 100u) << huge.error().message;
}

TEST_F(Backend, ConcurrentRequestsShareOneClient) {
  server.respond_with(200, R"({"downloadUrl":"u"})");
  std::vector<std::thread> uploads;
  std::atomic<int> succeeded = 0;
  for (int i = 0; i < 8; ++i)
    uploads.emplace_back([&] {
      if (upload()) ++succeeded;
    });
  for (auto& thread : uploads) thread.join();
  EXPECT_EQ(succeeded, 8);
  EXPECT_EQ(http->requested_timeouts().size(), 1u);
}

TEST(BackendClientSetUp, ClientThatCantBeBuiltPanics) {
  auto transport = std::make_shared<system::fake::FakeHttpTransport>();
  transport->fail_client_creation();
  BackendClient client(transport, std::make_shared<system::fake::FakeEnvironment>(),
                       std::make_shared<system::linux_impl::OpensslCrypto>());
  try {
    (void)client.upload_image("t", "g", "a", "img");
    FAIL() << "expected a panic";
  } catch (const core::Panic& panic) {
    EXPECT_TRUE(panic.info().message->starts_with("failed to build http client")) << *panic.info().message;
  }
  EXPECT_TRUE(transport->requests().empty());
}

}  // namespace
}  // namespace tarnwick::api
