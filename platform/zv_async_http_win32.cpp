#include "platform/zv_async_http_win32.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <new>

#include "compat/wide_text.h"

namespace {

using Clock = std::chrono::steady_clock;

// libcurl's global set-up, done once before the first handle is made and
// never undone: other parts of the process may use libcurl too.
bool globalInit() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

std::string takeUrlPart(CURLU* url, CURLUPart part, unsigned flags, bool* ok) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) {
    *ok = false;
    return std::string();
  }
  std::string copy(text);
  curl_free(text);
  return copy;
}

// Parses the address under the scheme; the handle, or null. Fills out when
// it is not null.
CURLU* parseInto(const std::u16string& address, bool secure, ZVHttpAddressParts* out) {
  // The host is what comes before the first "/": there must be one.
  const size_t slash = address.find(u'/');
  if (address.empty() || slash == 0) return nullptr;
  // "ftp://host" and the like: a scheme of its own is not an HTTP address.
  if (slash != std::u16string::npos && address[slash - 1] == u':' &&
      slash + 1 < address.size() && address[slash + 1] == u'/') {
    return nullptr;
  }
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
  CURLU* url = handle.get();
  if (!url) return nullptr;
  const std::string text = (secure ? "https://" : "http://") + compat::wideToUtf8(address);
  bool ok = curl_url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
  ZVHttpAddressParts parts;
  if (ok) {
    parts.secure = secure;
    parts.url = takeUrlPart(url, CURLUPART_URL, 0, &ok);
    parts.host = takeUrlPart(url, CURLUPART_HOST, 0, &ok);
    const std::string port = takeUrlPart(url, CURLUPART_PORT, CURLU_DEFAULT_PORT, &ok);
    parts.path = takeUrlPart(url, CURLUPART_PATH, 0, &ok);
    bool hasQuery = true;
    const std::string query = takeUrlPart(url, CURLUPART_QUERY, 0, &hasQuery);
    if (hasQuery) parts.path += "?" + query;
    if (parts.host.size() >= 2 && parts.host.front() == '[' && parts.host.back() == ']') {
      parts.host = parts.host.substr(1, parts.host.size() - 2);
    }
    unsigned long number = 0;
    for (char c : port) {
      if (c < '0' || c > '9') ok = false;
      number = number * 10 + static_cast<unsigned long>(c - '0');
      if (number > 65535) ok = false;
    }
    parts.port = static_cast<uint16_t>(number);
    if (parts.host.empty() || port.empty() || number == 0) ok = false;
  }
  if (!ok) return nullptr;
  if (out) *out = std::move(parts);
  return handle.release();
}

bool connectionRefused(int code) {
  return code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST;
}

}  // namespace

CZVAsyncHttpWin32::~CZVAsyncHttpWin32() {
  releaseRequest();
  releaseConnection();
  releaseRoot();
}

int CZVAsyncHttpWin32::parseAddress(const std::u16string& address, bool secure,
                                    ZVHttpAddressParts* out) {
  if (!globalInit()) return -1;
  CURLU* url = nullptr;
  try {
    url = parseInto(address, secure, out);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (!url) return -1;
  curl_url_cleanup(url);
  return 0;
}

int CZVAsyncHttpWin32::connect() { return 0; }

void CZVAsyncHttpWin32::close() { closeHandles(); }

int CZVAsyncHttpWin32::start(bool secure) {
  if (CZVAsyncHttp::start(secure) != 0) return -1;
  secure_ = secure || addressAsksSecure();
  state_ = 1;
  pending_.clear();
  outOfMemory_ = false;
  headersDone_ = false;
  done_ = false;
  doneCode_ = CURLE_OK;
  timeoutMs_ = timeout();
  moved_ = 0;
  return 0;
}

void CZVAsyncHttpWin32::closeHandles() {
  releaseRequest();
  releaseConnection();
  releaseRoot();
  result_ = kZVHttpClosed;
  busy_ = 0;
  state_ = 0;
}

void CZVAsyncHttpWin32::step() {
  switch (state_) {
    case 1: openRoot(); break;
    case 2: connectHost(); break;
    case 3: openRequest(); break;
    case 4: sendRequest(); break;
    case 5: readResponse(); break;
    case 6:
      releaseRequest();
      state_ = 7;
      break;
    case 7:
      releaseConnection();
      state_ = 8;
      break;
    case 8:
      releaseRoot();
      busy_ = 0;
      state_ = 0;
      break;
    default: break;
  }
}

void CZVAsyncHttpWin32::openRoot() {
  root_ = globalInit() ? curl_multi_init() : nullptr;
  if (!root_) {
    result_ = kZVHttpOpenFailed;
    busy_ = 0;
    state_ = 0;
    return;
  }
  state_ = 2;
}

void CZVAsyncHttpWin32::connectHost() {
  try {
    connection_ = parseInto(address(), secure_, nullptr);
  } catch (const std::bad_alloc&) {
    connection_ = nullptr;
  }
  if (!connection_) {
    result_ = kZVHttpConnectFailed;
    state_ = 8;
    return;
  }
  state_ = 3;
}

void CZVAsyncHttpWin32::openRequest() {
  request_ = curl_easy_init();
  bool ok = request_ != nullptr;
  auto set = [&](CURLoption option, auto value) {
    if (ok) ok = curl_easy_setopt(request_, option, value) == CURLE_OK;
  };
  set(CURLOPT_CURLU, connection_);
  set(CURLOPT_USERAGENT, "CeHttp");
  // Only HTTP and HTTPS, also after a redirect; no proxy from the
  // environment: the request goes straight to the host.
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 10L);
  set(CURLOPT_PROXY, "");
  set(CURLOPT_NOSIGNAL, 1L);
  // Closing a request whose host name is still being looked up leaves the
  // lookup to finish on libcurl's resolver thread instead of waiting for it.
  set(CURLOPT_QUICK_EXIT, 1L);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs_));
  set(CURLOPT_WRITEFUNCTION, &CZVAsyncHttpWin32::onBody);
  set(CURLOPT_WRITEDATA, this);
  set(CURLOPT_HEADERFUNCTION, &CZVAsyncHttpWin32::onHeader);
  set(CURLOPT_HEADERDATA, this);
  // The body is copied now, so changing it later cannot leave a POST
  // without one (libcurl would then read the body from standard input).
  if (body()) {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body()->size()));
    set(CURLOPT_COPYPOSTFIELDS, body()->c_str());
  }
  if (!ok) {
    releaseRequest();
    result_ = kZVHttpOpenRequestFailed;
    state_ = 7;
    return;
  }
  state_ = 4;
}

void CZVAsyncHttpWin32::sendRequest() {
  if (!added_) {
    bool ok = true;
    // The caller's header lines, and no "Expect: 100-continue" before a
    // large body: servers that never answer it would hold the body a second.
    std::u16string_view lines = headers();
    auto addLine = [&](const std::string& line) {
      curl_slist* next = curl_slist_append(headerList_, line.c_str());
      if (!next) {
        ok = false;
        return;
      }
      headerList_ = next;
    };
    while (ok && !lines.empty()) {
      const size_t end = lines.find(u'\n');
      std::u16string_view line = lines.substr(0, end);
      lines.remove_prefix(end == std::u16string_view::npos ? lines.size() : end + 1);
      if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
      if (line.empty()) continue;
      try {
        addLine(compat::wideToUtf8(line));
      } catch (const std::bad_alloc&) {
        ok = false;
      }
    }
    if (ok) addLine("Expect:");
    if (ok) ok = curl_easy_setopt(request_, CURLOPT_HTTPHEADER, headerList_) == CURLE_OK;
    if (ok) ok = curl_multi_add_handle(root_, request_) == CURLM_OK;
    if (!ok) {
      result_ = kZVHttpSendFailed;
      state_ = 6;
      return;
    }
    added_ = true;
    lastMoved_ = Clock::now();
  }
  if (!perform()) {
    result_ = kZVHttpSendFailed;
    state_ = 6;
  } else if (headersDone_) {
    state_ = 5;
  } else if (done_) {
    result_ = connectionRefused(doneCode_) ? kZVHttpConnectFailed : kZVHttpSendFailed;
    state_ = 6;
  } else if (stalled()) {
    result_ = kZVHttpSendFailed;
    state_ = 6;
  }
}

void CZVAsyncHttpWin32::readResponse() {
  if (!done_ && !perform()) {
    result_ = kZVHttpReadFailed;
    state_ = 6;
    return;
  }
  if (!pending_.empty()) {
    if (response_.append(std::move(pending_)) != 0) {
      result_ = kZVHttpNoMemory;
      state_ = 6;
    }
    return;
  }
  if (outOfMemory_) {
    result_ = kZVHttpNoMemory;
    state_ = 6;
  } else if (done_) {
    // A transfer that ended early (the connection dropped, a length not
    // met) is a failed read, never a success with a short body.
    if (doneCode_ != CURLE_OK) result_ = kZVHttpReadFailed;
    long code = 0;
    if (curl_easy_getinfo(request_, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code > 0) {
      status_ = static_cast<uint32_t>(code);
    }
    state_ = 6;
  } else if (stalled()) {
    result_ = kZVHttpReadFailed;
    state_ = 6;
  }
}

bool CZVAsyncHttpWin32::perform() {
  int running = 0;
  if (curl_multi_perform(root_, &running) != CURLM_OK) return false;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(root_, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == request_) {
      done_ = true;
      doneCode_ = message->data.result;
    }
  }
  curl_off_t up = 0;
  curl_off_t down = 0;
  long header = 0;
  curl_easy_getinfo(request_, CURLINFO_SIZE_UPLOAD_T, &up);
  curl_easy_getinfo(request_, CURLINFO_SIZE_DOWNLOAD_T, &down);
  curl_easy_getinfo(request_, CURLINFO_HEADER_SIZE, &header);
  const uint64_t moved = static_cast<uint64_t>(up) + static_cast<uint64_t>(down) +
                         static_cast<uint64_t>(header);
  if (moved != moved_) {
    moved_ = moved;
    lastMoved_ = Clock::now();
  }
  return true;
}

bool CZVAsyncHttpWin32::stalled() {
  return Clock::now() - lastMoved_ > std::chrono::milliseconds(timeoutMs_);
}

size_t CZVAsyncHttpWin32::onBody(char* data, size_t size, size_t count, void* self) {
  auto* http = static_cast<CZVAsyncHttpWin32*>(self);
  const size_t n = size * count;
  const uint64_t total = uint64_t{http->response_.totalSize()} + http->pending_.size() + n;
  if (total > UINT32_MAX) {
    http->outOfMemory_ = true;
    return 0;
  }
  try {
    http->pending_.insert(http->pending_.end(), data, data + n);
  } catch (const std::bad_alloc&) {
    http->outOfMemory_ = true;
    return 0;
  }
  return n;
}

size_t CZVAsyncHttpWin32::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* http = static_cast<CZVAsyncHttpWin32*>(self);
  const size_t n = size * count;
  // The blank line that ends a header block; a 1xx block is followed by
  // another, a redirect's by the next response's.
  const bool blank = (n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n');
  if (blank) {
    long code = 0;
    if (curl_easy_getinfo(http->request_, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK &&
        code >= 200) {
      http->headersDone_ = true;
      http->status_ = static_cast<uint32_t>(code);
    }
  }
  return n;
}

void CZVAsyncHttpWin32::releaseRequest() {
  if (request_) {
    if (added_) curl_multi_remove_handle(root_, request_);
    curl_easy_cleanup(request_);
    request_ = nullptr;
  }
  added_ = false;
  curl_slist_free_all(headerList_);
  headerList_ = nullptr;
  pending_.clear();
  pending_.shrink_to_fit();
}

void CZVAsyncHttpWin32::releaseConnection() {
  curl_url_cleanup(connection_);
  connection_ = nullptr;
}

void CZVAsyncHttpWin32::releaseRoot() {
  if (root_) curl_multi_cleanup(root_);
  root_ = nullptr;
}
