/*
 * Keeps the part of a request that needs no network. The setters store address, headers and body;
 * start() admits a request and resets its outcome. A derived start() calls this one first and goes
 * on only at 0, and lowering the busy flag is left to the derived class.
 */
#include "platform/zv_async_http.h"

#include <new>
#include <string_view>

namespace {

// The length of a leading "http://" (7) or "https://" (8), compared without
// regard to case, or 0.
size_t schemeLength(std::u16string_view text, bool* secure) {
  // Only the text is folded, so a prefix must be given in lower case.
  auto startsWith = [&](std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char16_t c = text[i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  if (startsWith(u"http://")) {
    *secure = false;
    return 7;
  }
  if (startsWith(u"https://")) {
    *secure = true;
    return 8;
  }
  *secure = false;
  return 0;
}

}  // namespace

int CZVAsyncHttp::start(bool secure) {
  if (busy_) return -1;
  // This refusal leaves the previous status and response in place.
  if (address_.empty()) {
    result_ = kZVHttpNoAddress;
    return -1;
  }
  result_ = kZVHttpOk;
  status_ = 0;
  busy_ = 1;
  response_.clear();
  return 0;
}

int CZVAsyncHttp::setAddress(const char16_t* address) {
  std::u16string_view text = address ? std::u16string_view(address) : std::u16string_view();
  bool secure = false;
  text.remove_prefix(schemeLength(text, &secure));
  try {
    address_.assign(text);
  } catch (const std::bad_alloc&) {
    return -9;
  }
  // Set after the assignment, so a failed one keeps the old address and flag together.
  addressSecure_ = secure && !address_.empty();
  return 0;
}

int CZVAsyncHttp::setHeaders(const char16_t* headers) {
  try {
    if (headers) {
      headers_.assign(headers);
    } else {
      headers_.clear();
    }
  } catch (const std::bad_alloc&) {
    return -9;
  }
  return 0;
}

int CZVAsyncHttp::setBody(const char16_t* body) {
  if (!body) {
    body_.reset();
    return 0;
  }
  try {
    std::string bytes;
    bytes.reserve(std::char_traits<char16_t>::length(body));
    // High bytes are dropped: U+0141 is stored as 0x41.
    for (const char16_t* p = body; *p; ++p) bytes.push_back(static_cast<char>(*p & 0xFF));
    body_ = std::move(bytes);
  } catch (const std::bad_alloc&) {
    return -9;
  }
  return 0;
}
