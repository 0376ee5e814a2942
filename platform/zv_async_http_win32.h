// The request over libcurl's multi interface: every step() makes at most one
// curl_multi_perform call, which never waits on the network (names are
// resolved on libcurl's own thread), so the caller's thread never blocks.
//
// The states follow the request's handles: 1 set up the multi handle (the
// root), 2 parse the address into the host and path (the connection), 3 make
// the transfer (the request), 4 send it and wait for the response's status
// line and headers, 5 take in the body, one chunk a step, 6 to 8 let the
// request, the connection and the root go, and 0 idle.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/zv_async_http.h"

struct Curl_URL;
struct curl_slist;

// What an address comes to once parsed.
struct ZVHttpAddressParts {
  std::string url;   // the whole URL, as it is requested
  std::string host;  // without brackets for an IPv6 address
  uint16_t port = 0;
  std::string path;  // from the first "/", with the query; "/" when none
  bool secure = false;
};

class CZVAsyncHttpWin32 : public CZVAsyncHttp {
 public:
  CZVAsyncHttpWin32() = default;
  ~CZVAsyncHttpWin32() override;
  CZVAsyncHttpWin32(const CZVAsyncHttpWin32&) = delete;
  CZVAsyncHttpWin32& operator=(const CZVAsyncHttpWin32&) = delete;

  // The desktop's network is always there: 0.
  int connect() override;
  void close() override;
  int start(bool secure) override;
  void closeHandles() override;
  void step() override;

  // 0 to 8, as above.
  uint16_t state() const { return state_; }
  bool secure() const { return secure_; }

  // Parses an address without its scheme (as setAddress keeps it) with
  // libcurl's URL parser, under "https://" when secure, else "http://".
  // 0, or -1 when it names no host, another scheme or is malformed.
  static int parseAddress(const std::u16string& address, bool secure, ZVHttpAddressParts* out);

 private:
  void openRoot();
  void connectHost();
  void openRequest();
  void sendRequest();
  void readResponse();
  // One curl_multi_perform, then what it finished. false when libcurl failed.
  bool perform();
  // True when no byte has moved for longer than the timeout.
  bool stalled();
  void releaseRequest();
  void releaseConnection();
  void releaseRoot();

  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static size_t onHeader(char* data, size_t size, size_t count, void* self);

  bool secure_ = false;
  uint16_t state_ = 0;
  void* root_ = nullptr;     // CURLM*
  Curl_URL* connection_ = nullptr;
  void* request_ = nullptr;  // CURL*
  curl_slist* headerList_ = nullptr;
  bool added_ = false;  // the request is in the multi handle

  // What the callbacks saw during the last perform.
  std::vector<uint8_t> pending_;
  bool outOfMemory_ = false;
  bool headersDone_ = false;
  // The transfer's outcome once libcurl reports it done (a CURLcode).
  bool done_ = false;
  int doneCode_ = 0;

  uint32_t timeoutMs_ = kZVHttpDefaultTimeout;
  uint64_t moved_ = 0;
  std::chrono::steady_clock::time_point lastMoved_;
};
