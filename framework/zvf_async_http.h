// The framework's way to a stepped HTTP request (see platform/zv_async_http.h).
// No screen of the game makes one yet.
#pragma once

#include <memory>

#include "platform/zv_async_http.h"

// A new request object of the platform, owned by the caller; null when
// memory runs out.
std::unique_ptr<CZVAsyncHttp> ZVFCreateAsyncHttp();
