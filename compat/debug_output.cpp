/*
 * Appends debug text to the file named by an environment variable, converting wide text to UTF-8
 * first.
 */
#include "compat/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "compat/wide_text.h"

void OutputDebugStringA(LPCSTR text) {
  static std::mutex lock;
  const char* path = std::getenv("QUILLMOTH_DEBUG_LOG");
  if (!text || !path || !*path) return;
  std::lock_guard<std::mutex> guard(lock);
  // Opening and closing on each call flushes the text every time.
  if (FILE* f = std::fopen(path, "a")) {
    std::fputs(text, f);
    std::fclose(f);
  }
}

void OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  OutputDebugStringA(compat::wideToUtf8(std::u16string_view(text, compat::wideLength(text))).c_str());
}
