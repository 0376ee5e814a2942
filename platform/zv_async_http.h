// One HTTP request, GET or (when a body is set) POST, that advances one step
// per call of step(), so that a caller can drive it from its frame loop: no
// call blocks for long. The caller sets the address (and optionally headers
// and a body), starts the request and calls step() until busy() is false;
// then result(), status() and response() tell what came back.
//
// Every operation runs on the caller's thread; the object is not shared
// between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/zv_chunk_list.h"

// What a request came to; result() holds one of these.
enum : uint32_t {
  kZVHttpOk = 0,                // none yet, or the response arrived whole
  kZVHttpClosed = 1,            // closed by the caller
  kZVHttpNoAddress = 2,         // started without an address
  kZVHttpBusy = 3,              // (kept for the numbering; a refused start returns -1)
  kZVHttpSendFailed = 4,        // the request could not be sent or no response came
  kZVHttpOpenRequestFailed = 5,
  kZVHttpConnectFailed = 6,     // bad address, or no connection to the host
  kZVHttpOpenFailed = 7,        // the HTTP machinery could not be set up
  kZVHttpReadFailed = 8,        // the response broke off or stalled
  kZVHttpNoMemory = 9,          // out of memory while reading
};

// How long a request may go without sending or receiving a byte, in ms.
constexpr uint32_t kZVHttpDefaultTimeout = 30000;

class CZVAsyncHttp {
 public:
  virtual ~CZVAsyncHttp() = default;

  // Makes sure the network can be reached. 0, or -1.
  virtual int connect() = 0;
  // closeHandles(), then lets the network connection go.
  virtual void close() = 0;
  // Starts a request to the address: over HTTPS on port 443 when secure (or
  // when the address was given as "https://..."), else HTTP on port 80, unless
  // the address names its own port. Returns -1 while a request runs (that
  // request and its result go on untouched), -1 with result 2 without an
  // address; otherwise 0 with result 0, busy, and the response emptied.
  virtual int start(bool secure);
  // Ends any request at once: result 1, not busy.
  virtual void closeHandles() = 0;
  // One step of the request; does nothing when not busy.
  virtual void step() = 0;

  // Replaces the address; an empty or null text leaves none. A leading
  // "http://" or "https://" (in any case) is dropped; "https://" asks for
  // HTTPS. 0, or -9 when memory runs out.
  int setAddress(const char16_t* address);
  // Replaces the extra request headers: "Name: value" lines separated by
  // CR LF (or LF); empty or null for none. 0, or -9.
  int setHeaders(const char16_t* headers);
  // Replaces the body, stored as the low bytes of its characters; a body,
  // even an empty one, makes the request a POST, null makes it a GET. 0, or -9.
  int setBody(const char16_t* body);
  // How long a started request may go without moving a byte before it is
  // ended (ms, at least 1); taken at the next start.
  void setTimeout(uint32_t ms) { timeout_ = ms ? ms : 1; }

  bool busy() const { return busy_ != 0; }
  uint32_t result() const { return result_; }
  // The HTTP status code of the response, 0 until one has arrived.
  uint32_t status() const { return status_; }
  const ZVChunkList& response() const { return response_; }
  ZVChunkList& response() { return response_; }

  // The address without its scheme, empty when none is set.
  const std::u16string& address() const { return address_; }
  bool addressAsksSecure() const { return addressSecure_; }
  const std::u16string& headers() const { return headers_; }
  const std::optional<std::string>& body() const { return body_; }
  uint32_t timeout() const { return timeout_; }

 protected:
  uint32_t busy_ = 0;
  uint32_t result_ = kZVHttpOk;
  uint32_t status_ = 0;
  ZVChunkList response_;

 private:
  std::u16string address_;
  bool addressSecure_ = false;
  std::u16string headers_;
  std::optional<std::string> body_;
  uint32_t timeout_ = kZVHttpDefaultTimeout;
};
