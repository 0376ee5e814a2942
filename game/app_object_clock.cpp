/*
 * Paints the host's time text over a background image and repaints only when that text changes.
 * place finds the host and makes the clock visible; until then refresh and draw do nothing.
 * refresh and draw both get their text from formatTime, and m_shown links them: draw records it
 * and refresh compares against it.
 */
#include "game/app_object_clock.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "framework/zvf_application.h"
#include "game/app_sprite_host.h"

CAppObjectClock::CAppObjectClock(CZVFObject* owner) : CZVFObject(owner) {}

CAppObjectClock::~CAppObjectClock() = default;

bool CAppObjectClock::bindHost() {
  if (!m_pApp) m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!m_pHost && m_pApp) m_pHost = CAppSpriteHost::forApplication(m_pApp);
  return m_pHost != nullptr;
}

void CAppObjectClock::place(int x, int y) {
  if (!bindHost()) return;
  m_x = static_cast<int16_t>(x);
  m_y = static_cast<int16_t>(y);
  m_visible = 1;
}

void CAppObjectClock::refresh() {
  if (!m_pHost || !m_visible) return;
  char16_t text[kMaxChars + 1];
  formatTime(text, kMaxChars + 1);
  if (std::u16string_view(text) == std::u16string_view(m_shown)) return;
  m_pHost->invalidate(m_x, m_y, m_pHost->blobWidth(kImageBackground), m_pHost->blobHeight(kImageBackground));
}

void CAppObjectClock::formatTime(char16_t* out, int size) {
  if (size <= 0) return;
  // Terminated first, so a caller without a host still gets a valid empty text.
  out[0] = 0;
  if (!m_pHost) return;
  char16_t buffer[kMaxChars + 1] = {};
  m_pHost->currentTime(buffer, kMaxChars + 1);
  buffer[kMaxChars] = 0;
  std::u16string text(buffer);
  for (const char16_t* mark : {u" pm", u" am", u" PM", u" AM"}) {
    // Each mark is three characters long, its space included, so "10:45 pm" loses positions 5 to 7
    // and becomes "10:45". The search repeats until the mark is gone.
    for (size_t at; (at = text.find(mark)) != std::u16string::npos;) text.erase(at, 3);
  }
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  text.copy(out, n);
  out[n] = 0;
}

void CAppObjectClock::draw() {
  if (!m_pHost || !m_visible) return;
  const int w = m_pHost->blobWidth(kImageBackground);
  const int h = m_pHost->blobHeight(kImageBackground);
  if (!m_pHost->isDirty(m_x, m_y, w, h)) return;
  char16_t text[kMaxChars + 1];
  formatTime(text, kMaxChars + 1);
  // Recorded here and not in refresh: if a draw is skipped, the difference remains and refresh
  // invalidates again on the next frame.
  std::copy(text, text + kMaxChars + 1, m_shown);
  m_pHost->drawBlob(kImageBackground, m_x, m_y, 0, 255);
  // Half the spare height goes above the text: a background 30 high and a font 12 high put it 9
  // pixels down.
  m_pHost->drawText(text, m_x, m_y + (h - m_pHost->fontHeight(kFont)) / 2, w, 1, kFont, 255);
}
