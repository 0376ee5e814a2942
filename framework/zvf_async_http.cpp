/*
 * Makes the Win32 HTTP request; nothrow allocation turns exhausted memory into null.
 */
#include "framework/zvf_async_http.h"

#include <new>

#include "platform/zv_async_http_win32.h"

std::unique_ptr<CZVAsyncHttp> ZVFCreateAsyncHttp() {
  return std::unique_ptr<CZVAsyncHttp>(new (std::nothrow) CZVAsyncHttpWin32());
}
