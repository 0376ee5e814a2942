// The stepped HTTP request against servers on 127.0.0.1 that each test
// starts and stops: Python's own http.server as the referee for plain GETs,
// and a small server of the tests for POST, status codes, headers and the
// ways a connection goes wrong.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "compat/file_system.h"
#include "compat/wide_text.h"
#include "platform/zv_async_http_win32.h"
#include "tests/platform/loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kServerScript = std::string(QM_SOURCE_DIR) + "/tests/platform/http_test_server.py";

// The test server's byte pattern.
std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  // Byte i is (i * 7 + 3) % 256, so the bytes run 3, 10, 17 and so on, and pattern(1) is the
  // single byte 3. A shorter pattern is the start of a longer one, so a body cut off after 10
  // bytes can be compared with pattern(10). Answers of the server are compared with these bytes:
  // the formula here and the one in the server script have to change together.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + 3) % 256);
  return bytes;
}

// Copies the whole response out of its chunks in one call. A short copy is reported but does not
// end the test, and the vector then keeps zeros where bytes are lacking. An empty response gives
// an empty vector.
std::vector<uint8_t> bodyOf(const CZVAsyncHttp& http) {
  std::vector<uint8_t> bytes(http.response().totalSize());
  EXPECT_EQ(http.response().copyOut(bytes.data(), 0, http.response().totalSize()), bytes.size());
  return bytes;
}

// Takes the bytes one to one as characters, with no decoding, so comparing texts is as exact as
// comparing bytes.
std::string textOf(const CZVAsyncHttp& http) {
  const std::vector<uint8_t> bytes = bodyOf(http);
  return std::string(bytes.begin(), bytes.end());
}

// Widens char by char, without decoding UTF-8. Where char is signed, byte 0x80 becomes 0xFF80, but
// its low byte is still 0x80. As setBody() sends the low bytes, bodies with bytes above 0x7F still
// arrive unchanged.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// What drive() saw of one request: the states for checks on the path taken, the times and the step
// count for checks that no step blocks.
struct Run {
  std::vector<uint16_t> states;  // each state the stepper passed, once per run of steps
  size_t steps = 0;
  Clock::duration longestStep{};
  Clock::duration total{};
};

// Steps the request until it is no longer busy, for at most 30 s.
Run drive(CZVAsyncHttpWin32& http) {
  Run run;
  const auto begin = Clock::now();
  // The limit keeps a request that never ends from hanging the test run; the check after the loop
  // then reports it.
  while (http.busy() && Clock::now() - begin < std::chrono::seconds(30)) {
    // The state is read before the step and repeats are folded, so waiting many steps in state 4
    // gives one 4. A state entered and left within a single step would not show up.
    if (run.states.empty() || run.states.back() != http.state()) run.states.push_back(http.state());
    const auto before = Clock::now();
    http.step();
    // Only the step itself is timed. The pause below counts towards the total but not towards the
    // longest step.
    const auto took = Clock::now() - before;
    if (took > run.longestStep) run.longestStep = took;
    ++run.steps;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // The state after the last step is added without the check for repeats; a request that ended has
  // 0 here. One that was never busy gives just {0}.
  run.states.push_back(http.state());
  run.total = Clock::now() - begin;
  EXPECT_FALSE(http.busy()) << "the request did not end";
  return run;
}

// A request to address, with a body when post; driven to its end.
struct Request {
  // The constructor runs the whole request, so a test finds the outcome in http and run straight
  // away. The checks are EXPECT because gtest's ASSERT macros return from the function, which a
  // constructor does not allow. After a failed start, drive() finds nothing busy and returns at
  // once.
  explicit Request(const std::string& address, const std::string* post = nullptr,
                   uint32_t timeoutMs = 10000) {
    EXPECT_EQ(http.setAddress(wide(address).c_str()), 0);
    // A pointer tells "no body" (null, a GET) from an empty body, which is still handed to
    // setBody().
    if (post) {
      EXPECT_EQ(http.setBody(wide(*post).c_str()), 0);
    }
    http.setTimeout(timeoutMs);
    EXPECT_EQ(http.start(false), 0);
    run = drive(http);
  }
  CZVAsyncHttpWin32 http;
  Run run;
};

// gtest builds a new fixture object for each test, so each test has a server process of its own,
// started with the member before SetUp() runs. Port 0 means that the server did not come up; the
// ASSERT in SetUp() then keeps the test body from running.
class AsyncHttpServer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(server_.port(), 0) << "the test server did not start"; }
  std::string at(const std::string& path) const { return "http://" + server_.base() + path; }

  LoopbackServer server_{{"python3", "-u", kServerScript, "30"}, false};
};

// ---- The chunk list ---------------------------------------------------------

TEST(ChunkList, CopiesAcrossChunkBoundaries) {
  ZVChunkList list;
  const std::vector<uint8_t> all = pattern(10);
  ASSERT_EQ(list.append(all.data(), 3), 0);
  ASSERT_EQ(list.append(all.data() + 3, 0), 0);  // no empty chunk
  ASSERT_EQ(list.append(std::vector<uint8_t>(all.begin() + 3, all.begin() + 4)), 0);
  ASSERT_EQ(list.append(all.data() + 4, 6), 0);
  EXPECT_EQ(list.chunkCount(), 3u);
  EXPECT_EQ(list.totalSize(), 10u);
  struct Case {
    uint32_t offset, count, copied;
  };
  // The chunks hold bytes 0-2, 3 and 4-9. Case{2, 5, 5} therefore takes one byte from the first,
  // the only one of the second and three of the third. A count past the end is cut short, and an
  // offset at or past the end copies nothing, even one as large as 4000000000.
  for (const Case& c : {Case{0, 10, 10}, Case{0, 20, 10}, Case{2, 2, 2}, Case{3, 1, 1},
                        Case{2, 5, 5}, Case{9, 5, 1}, Case{10, 1, 0}, Case{4000000000u, 1, 0},
                        Case{5, 0, 0}}) {
    // One byte more than asked for, filled with 0xEE: the byte just after the copied ones must
    // keep that value.
    std::vector<uint8_t> out(c.count + 1, 0xEE);
    EXPECT_EQ(list.copyOut(out.data(), c.offset, c.count), c.copied) << c.offset << "+" << c.count;
    for (uint32_t i = 0; i < c.copied; ++i) EXPECT_EQ(out[i], all[c.offset + i]);
    EXPECT_EQ(out[c.copied], 0xEE) << "wrote past what it copied";
  }
}

TEST(ChunkList, DropsFromTheFrontAndFlattens) {
  ZVChunkList list;
  const std::vector<uint8_t> all = pattern(9);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(list.append(all.data() + 3 * i, 3), 0);
  list.dropFront(4);  // the first chunk whole and one byte of the second
  EXPECT_EQ(list.totalSize(), 5u);
  EXPECT_EQ(list.chunkCount(), 2u);
  ASSERT_EQ(list.flatten(), 0);
  ASSERT_EQ(list.chunkCount(), 1u);
  // The five bytes left, 4 to 8 of the original nine, now lie in one chunk in their old order.
  EXPECT_EQ(list.chunk(0), std::vector<uint8_t>(all.begin() + 4, all.end()));
  // Dropping more than the list holds empties it and is no error; the list takes new chunks
  // afterwards.
  list.dropFront(100);
  EXPECT_EQ(list.totalSize(), 0u);
  EXPECT_EQ(list.chunkCount(), 0u);
  ASSERT_EQ(list.append(all.data(), 2), 0);
  list.clear();
  EXPECT_EQ(list.totalSize(), 0u);
}

// ---- Addresses --------------------------------------------------------------

TEST(AsyncHttpAddress, SchemesAreDroppedAndHttpsIsKept) {
  struct Case {
    const char16_t* given;
    const char16_t* kept;
    bool secure;
  };
  // The scheme is matched in any letter case and cut off, and https is remembered as a flag. An
  // address without a scheme counts as not secure, and null is taken like an empty string.
  for (const Case& c : {Case{u"http://example.com/a", u"example.com/a", false},
                        Case{u"HTTP://example.com", u"example.com", false},
                        Case{u"https://example.com/a", u"example.com/a", true},
                        Case{u"HttpS://example.com", u"example.com", true},
                        Case{u"example.com/a", u"example.com/a", false},
                        Case{u"http://", u"", false}, Case{u"https://", u"", false},
                        Case{u"", u"", false}, Case{nullptr, u"", false}}) {
    CZVAsyncHttpWin32 http;
    ASSERT_EQ(http.setAddress(c.given), 0);
    const std::string label = c.given ? compat::wideToUtf8(c.given) : "null";
    EXPECT_EQ(http.address(), c.kept) << label;
    EXPECT_EQ(http.addressAsksSecure(), c.secure) << label;
  }
}

TEST(AsyncHttpAddress, ParsedIntoHostPortAndPath) {
  struct Case {
    const char16_t* address;
    bool secure;
    int result;
    const char* host;
    uint16_t port;
    const char* path;
  };
  // The secure flag is given by the caller and picks the default port, 443 or 80; a port in the
  // address wins, as 8080 does with secure set. User name, password, brackets and the "#" part are
  // left out of host and path. Ports must lie in 1 to 65535, and a space or a line break is
  // refused, so an address cannot add header lines to the request.
  const Case cases[] = {
      {u"example.com/a/b", false, 0, "example.com", 80, "/a/b"},
      {u"example.com/a/b", true, 0, "example.com", 443, "/a/b"},
      {u"example.com", false, 0, "example.com", 80, "/"},  // no "/": the root
      {u"example.com?q=1", false, 0, "example.com", 80, "/?q=1"},
      {u"example.com:8080/x?a=b&c=d", true, 0, "example.com", 8080, "/x?a=b&c=d"},
      {u"user:pw@example.com/x", false, 0, "example.com", 80, "/x"},
      {u"[::1]:81/x", false, 0, "::1", 81, "/x"},
      {u"127.0.0.1/x#part", false, 0, "127.0.0.1", 80, "/x"},
      {u"", false, -1, "", 0, ""},
      {u"/path/only", false, -1, "", 0, ""},
      {u"ftp://example.com/x", false, -1, "", 0, ""},
      {u"file:///etc/passwd", false, -1, "", 0, ""},
      {u"example.com:99999/x", false, -1, "", 0, ""},
      {u"example.com:0/x", false, -1, "", 0, ""},
      {u"exa mple.com/x", false, -1, "", 0, ""},
      {u"example.com/x\r\nX-Injected: 1", false, -1, "", 0, ""},
  };
  for (const Case& c : cases) {
    ZVHttpAddressParts parts;
    const std::string label = compat::wideToUtf8(c.address);
    ASSERT_EQ(CZVAsyncHttpWin32::parseAddress(c.address, c.secure, &parts), c.result) << label;
    // The host, port and path in the rows that expect -1 are only fillers; nothing is compared
    // after a refusal.
    if (c.result != 0) continue;
    EXPECT_EQ(parts.host, c.host) << label;
    EXPECT_EQ(parts.port, c.port) << label;
    EXPECT_EQ(parts.path, c.path) << label;
    EXPECT_EQ(parts.secure, c.secure) << label;
  }
}

// ---- Starting and closing ---------------------------------------------------

TEST(AsyncHttp, StartWithoutAnAddressFails) {
  CZVAsyncHttpWin32 http;
  EXPECT_EQ(http.start(false), -1);
  // start() itself only returns -1; the reason is found in result().
  EXPECT_EQ(http.result(), kZVHttpNoAddress);
  EXPECT_FALSE(http.busy());
  EXPECT_EQ(http.state(), 0);
  http.step();  // nothing to do
  EXPECT_EQ(http.state(), 0);
}

TEST(AsyncHttp, ASecondStartIsRefusedAndLeavesTheFirstAlone) {
  CZVAsyncHttpWin32 http;
  ASSERT_EQ(http.setAddress(u"127.0.0.1:9/x"), 0);
  ASSERT_EQ(http.start(false), 0);
  // One step leads from state 1 to state 2, where no connection has been tried yet, so it does not
  // matter whether anything listens on port 9.
  http.step();
  EXPECT_EQ(http.start(true), -1);
  EXPECT_EQ(http.result(), kZVHttpOk);
  EXPECT_TRUE(http.busy());
  EXPECT_EQ(http.state(), 2);
  // The refused call asked for a secure request; the running one must not have taken that over.
  EXPECT_FALSE(http.secure());
  http.closeHandles();
  EXPECT_EQ(http.result(), kZVHttpClosed);
  EXPECT_FALSE(http.busy());
  EXPECT_EQ(http.state(), 0);
}

TEST(AsyncHttp, AnAddressOfAnotherSchemeFailsToConnect) {
  Request r("ftp://127.0.0.1/x");
  EXPECT_EQ(r.http.result(), kZVHttpConnectFailed);
  // The address is accepted by setAddress() and start() and refused only by the step in state 2,
  // which goes straight to 8 and skips 3 to 7.
  EXPECT_EQ(r.run.states, (std::vector<uint16_t>{1, 2, 8, 0}));
}

// ---- Against the test server ------------------------------------------------

TEST_F(AsyncHttpServer, AGetWalksEveryState) {
  Request r(at("/bytes/1"));
  // The full path of a request that succeeds, ending in the idle state 0. Failing requests leave
  // out some of these states.
  EXPECT_EQ(r.run.states, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 0}));
  EXPECT_EQ(r.http.result(), kZVHttpOk);
  EXPECT_EQ(r.http.status(), 200u);
  EXPECT_EQ(bodyOf(r.http), pattern(1));
}

TEST_F(AsyncHttpServer, StatusCodesAreToldApart) {
  for (int code : {200, 404, 500}) {
    Request r(at("/status/" + std::to_string(code)));
    // The request itself went well: the server's answer is in the status.
    EXPECT_EQ(r.http.result(), kZVHttpOk) << code;
    EXPECT_EQ(r.http.status(), static_cast<uint32_t>(code));
    // The body of an error answer is kept and readable like that of a 200.
    EXPECT_EQ(textOf(r.http), "status " + std::to_string(code));
  }
}

TEST_F(AsyncHttpServer, PostBodiesArriveWhole) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{5} << 20}) {
    // Every byte but 0, which a wide text cannot hold.
    std::string body(size, 'x');
    // Values run from 1 to 255 and start again: i = 254 gives 255, i = 255 gives 1. A 0 would end
    // the text early, since setBody() gets only a pointer.
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>(1 + i % 255);
    Request r(at("/echo"), &body);
    EXPECT_EQ(r.http.result(), kZVHttpOk) << size;
    EXPECT_EQ(r.http.status(), 200u);
    ASSERT_EQ(r.http.response().totalSize(), size);
    // EXPECT_TRUE on the comparison, as EXPECT_EQ would print both texts, 5 MiB each, on a
    // failure.
    EXPECT_TRUE(textOf(r.http) == body) << "the echo differs, size " << size;
  }
}

TEST_F(AsyncHttpServer, PostBodyHoldsTheLowBytesOfItsCharacters) {
  CZVAsyncHttpWin32 http;
  ASSERT_EQ(http.setAddress(wide(at("/echo")).c_str()), 0);
  ASSERT_EQ(http.setBody(u"A\u00e9\u0142"), 0);  // 41, E9, and the low byte 42 of U+0142
  ASSERT_EQ(http.start(false), 0);
  drive(http);
  // Three characters make three bytes. UTF-8 would have made five: 41, C3 A9, C5 82.
  EXPECT_EQ(bodyOf(http), (std::vector<uint8_t>{0x41, 0xE9, 0x42}));
}

TEST_F(AsyncHttpServer, ABodyChangedWhileTheRequestRunsIsNotSent) {
  CZVAsyncHttpWin32 http;
  ASSERT_EQ(http.setAddress(wide(at("/echo")).c_str()), 0);
  ASSERT_EQ(http.setBody(u"first"), 0);
  ASSERT_EQ(http.start(false), 0);
  // Steps by hand, since drive() would run to the end. The request is stopped on reaching state 4,
  // before the answer's body is read in state 5.
  for (int i = 0; i < 10 && http.state() != 4; ++i) http.step();
  ASSERT_EQ(http.state(), 4);
  ASSERT_EQ(http.setBody(nullptr), 0);
  drive(http);
  EXPECT_EQ(http.result(), kZVHttpOk);
  EXPECT_EQ(textOf(http), "first");
}

TEST_F(AsyncHttpServer, MethodAgentAndHeadersReachTheServer) {
  CZVAsyncHttpWin32 http;
  ASSERT_EQ(http.setAddress(wide(at("/request")).c_str()), 0);
  // Lines may end in "\r\n" or a bare "\n", and the empty line at the end must not cost a header.
  ASSERT_EQ(http.setHeaders(u"X-One: 1\r\nX-Two: two words\n\r\n"), 0);
  ASSERT_EQ(http.start(false), 0);
  drive(http);
  std::string seen = textOf(http);
  // rfind() with position 0 matches only at the very start of the text, so this checks the first
  // line.
  EXPECT_EQ(seen.rfind("GET /request\n", 0), 0u) << seen;
  EXPECT_NE(seen.find("\nUser-Agent: CeHttp\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nX-One: 1\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nX-Two: two words\n"), std::string::npos) << seen;

  // The same object runs a second request: a POST with a large body, sent
  // at once rather than after waiting for a "100 Continue".
  ASSERT_EQ(http.setHeaders(nullptr), 0);
  // The string is a temporary that is gone after this statement, so the request depends on
  // setBody() having made a copy. Having a body is also what turns the request into a POST.
  ASSERT_EQ(http.setBody(std::u16string(100000, u'b').c_str()), 0);
  ASSERT_EQ(http.start(false), 0);
  drive(http);
  seen = textOf(http);
  EXPECT_EQ(http.result(), kZVHttpOk);
  EXPECT_EQ(seen.rfind("POST /request\n", 0), 0u) << seen;
  EXPECT_NE(seen.find("\nbody 100000\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Expect"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("X-One"), std::string::npos) << seen;
}

TEST_F(AsyncHttpServer, ARedirectIsFollowed) {
  Request r(at("/redirect"));
  EXPECT_EQ(r.http.result(), kZVHttpOk);
  // The status is that of the final answer, not of the redirect.
  EXPECT_EQ(r.http.status(), 200u);
  EXPECT_EQ(bodyOf(r.http), pattern(3));
}

TEST_F(AsyncHttpServer, ARedirectLeadsOnlyToHttpOrHttps) {
  Request r(at("/redirect-file"));
  // Only the failure is fixed here, not which error code it gives.
  EXPECT_NE(r.http.result(), kZVHttpOk);
  EXPECT_EQ(r.http.response().totalSize(), 0u);
}

TEST_F(AsyncHttpServer, AHostNameIsResolved) {
  Request r("localhost:" + std::to_string(server_.port()) + "/bytes/1");
  EXPECT_EQ(r.http.result(), kZVHttpOk);
  EXPECT_EQ(bodyOf(r.http), pattern(1));
}

TEST_F(AsyncHttpServer, AConnectionDroppedMidBodyIsAFailedRead) {
  Request r(at("/drop/100000"));
  EXPECT_EQ(r.http.result(), kZVHttpReadFailed);
  EXPECT_EQ(r.http.status(), 200u);
  // The status came with the headers, before the break, and stays 200. How many bytes got through
  // depends on timing, so only the upper limit is checked.
  EXPECT_LT(r.http.response().totalSize(), 100000u);
}

TEST_F(AsyncHttpServer, AServerThatNeverAnswersIsEndedByTheTimeout) {
  Request r(at("/stall"), nullptr, 2000);
  // Without any answer the request fails as a send and the status stays 0. Once headers have
  // arrived, the same kind of stall is a failed read, as in the next test.
  EXPECT_EQ(r.http.result(), kZVHttpSendFailed);
  EXPECT_EQ(r.http.status(), 0u);
  EXPECT_GE(r.run.total, std::chrono::milliseconds(2000));
  EXPECT_LT(r.run.total, std::chrono::seconds(12));
  // Waiting is the caller's: no step waits on the server (one that did
  // would sit there for the whole timeout).
  EXPECT_LT(r.run.longestStep, std::chrono::milliseconds(1000));
  EXPECT_GT(r.run.steps, 10u);
}

TEST_F(AsyncHttpServer, ABodyThatStallsIsEndedByTheTimeout) {
  Request r(at("/stall-body/1000"), nullptr, 500);
  EXPECT_EQ(r.http.result(), kZVHttpReadFailed);
  EXPECT_EQ(r.http.status(), 200u);
  // The server sends 10 of the 1000 bytes and then stalls; what came before the timeout is kept.
  EXPECT_EQ(bodyOf(r.http), pattern(10));
  EXPECT_LT(r.run.total, std::chrono::seconds(10));
}

TEST_F(AsyncHttpServer, HttpsIsSpokenWhenAsked) {
  // The server speaks plain HTTP, so the TLS handshake fails: the request
  // went out as HTTPS to the port the address names.
  Request r("https://" + server_.base() + "/bytes/1");
  // start(false) was called, so the scheme of the address alone is enough to make the request
  // secure.
  EXPECT_TRUE(r.http.secure());
  EXPECT_EQ(r.http.result(), kZVHttpSendFailed);
  EXPECT_EQ(r.http.response().totalSize(), 0u);
}

TEST_F(AsyncHttpServer, ClosingMidBodyEndsTheRequest) {
  CZVAsyncHttpWin32 http;
  ASSERT_EQ(http.setAddress(wide(at("/stall-body/1000")).c_str()), 0);
  ASSERT_EQ(http.start(false), 0);
  const auto begin = Clock::now();
  // Steps only until the first bytes are in, so that the close falls in the middle of the body.
  // The time limit ends the loop if none come, and the state check below then fails.
  while (http.response().totalSize() == 0 && Clock::now() - begin < std::chrono::seconds(10)) {
    http.step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_EQ(http.state(), 5);
  http.close();
  EXPECT_EQ(http.result(), kZVHttpClosed);
  EXPECT_FALSE(http.busy());
  EXPECT_EQ(http.state(), 0);
  EXPECT_EQ(bodyOf(http), pattern(10));  // what arrived stays readable
}

// ---- Refused connections ----------------------------------------------------

TEST(AsyncHttp, ARefusedConnectionIsAFailedConnect) {
  // A port bound on the loopback address but not listening refuses.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in the zeroed address is 0, so the system picks a free one; getsockname() then tells
  // which.
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t length = sizeof a;
  ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length), 0);
  // The socket stays open until the request has ended, so that no other program can take the port
  // and answer on it.
  Request r("127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/x");
  ::close(s);
  EXPECT_EQ(r.http.result(), kZVHttpConnectFailed);
  EXPECT_EQ(r.http.status(), 0u);
  EXPECT_EQ(r.http.response().totalSize(), 0u);
  // The failure shows in state 4, and the request still goes through 6, 7 and 8 to idle; only 5,
  // the reading of the body, is left out.
  EXPECT_EQ(r.run.states, (std::vector<uint16_t>{1, 2, 3, 4, 6, 7, 8, 0}));
}

// ---- Against Python's http.server -------------------------------------------

TEST(AsyncHttpReferee, GetBodiesArriveWhole) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const std::string folder = std::string(QM_TEST_SCRATCH) + "/http-" + std::to_string(::getpid());
  compat::makeFolders(folder);
  struct File {
    const char* name;
    size_t size;
  };
  const File files[] = {{"empty", 0}, {"one", 1}, {"big", size_t{5} << 20}};
  for (const File& f : files) {
    const std::vector<uint8_t> bytes = pattern(f.size);
    // The stream is a temporary, closed at the end of the statement, so the files are complete
    // before the server starts. The file of size 0 is created too.
    std::ofstream(folder + "/" + f.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(f.size));
  }
  // The stock server does not watch its input: timeout(1) bounds its life.
  LoopbackServer server({"timeout", "60", "python3", "-u", "-m", "http.server", "--bind",
                         "127.0.0.1", "--directory", folder, "0"},
                        true);
  // The server is started with port 0, meaning any free port, so the real number is known only
  // from server.port().
  ASSERT_NE(server.port(), 0) << "http.server did not start";
  for (const File& f : files) {
    Request r(server.base() + "/" + f.name);
    EXPECT_EQ(r.http.result(), kZVHttpOk) << f.name;
    EXPECT_EQ(r.http.status(), 200u) << f.name;
    ASSERT_EQ(r.http.response().totalSize(), f.size) << f.name;
    EXPECT_TRUE(bodyOf(r.http) == pattern(f.size)) << f.name << " differs";
  }
  Request missing(server.base() + "/none");
  // A missing file is still a request that went well; only the status tells of it.
  EXPECT_EQ(missing.http.result(), kZVHttpOk);
  EXPECT_EQ(missing.http.status(), 404u);
}

}  // namespace
