/*
 * Gives the frame styles guarded access to the form's graphics wrapper and font manager, which are
 * fetched through the form on every call. Measuring helpers answer 0 and drawing helpers do
 * nothing when the service is absent, and image id 0xFFFF stands for no image, so layout and
 * drawing code can call them without checks of its own. Alphas are handed on as given; the styles
 * combine them with the fade beforehand.
 */
#include "framework/zvf_form_core.h"

#include "framework/zvf_application.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_form.h"
#include "framework/zvf_form_description.h"
#include "framework/zvf_graphics.h"

CZVFFormCore::CZVFFormCore(CZVFForm* form) : CZVFObject(form), m_pForm(form) {}

CZVFFormCore::~CZVFFormCore() = default;

// The remainder tells how far value is past a multiple: 50 with step 16 leaves 2, so 14 is added
// to give 64, while 48 stays 48.
int CZVFFormCore::roundUp(int value, int step) {
  if (step < 1) return value;
  const int rest = value % step;
  return rest == 0 ? value : value + (step - rest);
}

int CZVFFormCore::blobWidth(uint16_t id) const {
  CZVFGraphics* g = m_pForm->graphics();
  return g && id != 0xFFFF ? g->getBlobWidth(id) : 0;
}

int CZVFFormCore::blobHeight(uint16_t id) const {
  CZVFGraphics* g = m_pForm->graphics();
  return g && id != 0xFFFF ? g->getBlobHeight(id) : 0;
}

int CZVFFormCore::fontHeight(uint16_t fontId) const {
  CZVFFontManager* f = m_pForm->fontManager();
  return f ? f->getImageHeight(fontId) : 0;
}

int CZVFFormCore::textWidth(const char16_t* text, uint16_t fontId) const {
  CZVFFontManager* f = m_pForm->fontManager();
  return f && text ? f->getTextWidth(text, fontId, 0xFFFF) : 0;
}

int CZVFFormCore::screenWidth() const {
  CZVFGraphics* g = m_pForm->graphics();
  return g ? g->getScreenWidth() : 0;
}

int CZVFFormCore::screenHeight() const {
  CZVFGraphics* g = m_pForm->graphics();
  return g ? g->getScreenHeight() : 0;
}

int CZVFFormCore::layoutAt(uint16_t index) {
  if (!ZVFCurrentLayout || index >= ZVFFormDescription::kLayoutEntries) return 0;
  return ZVFCurrentLayout[index];
}

bool CZVFFormCore::isDirty(const ZVFRect& r) const {
  CZVFGraphics* g = m_pForm->graphics();
  return g && g->isRectDirty(r);
}

void CZVFFormCore::drawBlob(uint16_t id, int x, int y, int alpha) const {
  CZVFGraphics* g = m_pForm->graphics();
  if (g && id != 0xFFFF) g->drawBlob(id, x, y, 0, alpha);
}

// The last image is drawn whole, so it can pass right: from 0 to 50 with step 16, images start at
// 0, 16, 32 and 48 and reach 64.
void CZVFFormCore::tileRow(uint16_t id, int x, int y, int right, int step, int alpha) const {
  if (step < 1) return;
  for (; x < right; x += step) drawBlob(id, x, y, alpha);
}

void CZVFFormCore::tileColumn(uint16_t id, int x, int y, int bottom, int step, int alpha) const {
  if (step < 1) return;
  for (; y < bottom; y += step) drawBlob(id, x, y, alpha);
}

void CZVFFormCore::drawText(const char16_t* text, int x, int y, int width, uint16_t fontId,
                            int alpha) const {
  CZVFGraphics* g = m_pForm->graphics();
  if (g && text && text[0]) g->drawText(text, x, y, width, 1, fontId, alpha);
}

void CZVFFormCore::fill(const ZVFRect& r, int alpha, uint16_t colour) const {
  CZVFGraphics* g = m_pForm->graphics();
  if (g) g->fillRect(r, 0, alpha, colour);
}
