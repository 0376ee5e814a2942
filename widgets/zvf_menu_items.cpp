/*
 * Decodes 10-byte menu items field by field after one bounds check, so a record that is too short
 * leaves the item's defaults untouched.
 */
#include "widgets/zvf_menu_items.h"

#include "widgets/zvf_menu_record.h"

ZVFMenuItemType::~ZVFMenuItemType() = default;

void ZVFMenuItemType::draw() {}

bool ZVFMenuItemType::read(const ZVFMenuRecordReader& record, uint32_t offset) {
  if (!record.has(offset, kRecordSize)) return false;
  record.u16(offset, &command);
  record.u16(offset + 2, &text);
  record.u16(offset + 4, &flags);
  record.u16(offset + 6, &imageA);
  record.u16(offset + 8, &imageB);
  return true;
}

ZVFFullScreenMenuItemType::~ZVFFullScreenMenuItemType() = default;
