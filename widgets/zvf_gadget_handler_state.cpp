// The handler's saved state: its children's count, the focused id, its
// title and, per child, the class name and the child's own state.
#include <cstdio>
#include <cstring>
#include <new>

#include "framework/zvf_stream.h"
#include "framework/zvf_utils.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "widgets/zvf_gadget_handler.h"

namespace {

constexpr uint16_t kNodeVersion = 1;
// Bytes of a child's class name in the stream.
constexpr uint32_t kNameBytes = 10;

bool isReading(const ZVFStream* stream) {
  return stream->mode == ZVFStream::kRecordRead || stream->mode == ZVFStream::kMemoryRead;
}

// A text as its length n without the terminator and n characters. Reading
// replaces the text (none for n = 0) once its characters are known to be
// there.
int transferOwnedText(ZVFStream* stream, std::unique_ptr<char16_t[]>* text, uint16_t minVersion) {
  uint16_t n = *text ? ZVFWStrLen(text->get()) : 0;
  int r = ZVFStream::transferU16(stream, &n, 1, minVersion);
  if (r < 0) return r;
  if (!isReading(stream)) {
    return n > 0 ? ZVFStream::transferWideText(stream, n, text->get(), minVersion) : 0;
  }
  if (n == 0) {
    text->reset();
    return 0;
  }
  if (stream->position > stream->size || stream->size - stream->position < uint32_t{n} * 2) {
    return ZVFStream::kPastEnd;
  }
  std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[size_t{n} + 1]);
  if (!copy) return kZVNoMemory;
  r = ZVFStream::transferWideText(stream, n, copy.get(), minVersion);
  if (r < 0) return r;
  copy[n] = 0;
  *text = std::move(copy);
  return 0;
}

}  // namespace

int32_t CZVFGadgetHandler::serialize(ZVFStream* stream) { return transferState(stream, false); }

int32_t CZVFGadgetHandler::serializeLegacy(ZVFStream* stream) { return transferState(stream, true); }

int32_t CZVFGadgetHandler::transferState(ZVFStream* stream, bool legacy) {
  const bool reading = isReading(stream);
  if (!legacy) CZVFGadget::serialize(stream);
  uint16_t count = m_count;
  int32_t r = ZVFStream::transferU16(stream, &count, 1, 1);
  if (r < 0) return r;
  if (reading && count != m_count) return kZVMissing;
  uint16_t focused = m_pFocused ? m_pFocused->gadget->id() : kZVFNoGadget;
  r = ZVFStream::transferU16(stream, &focused, 1, 1);
  if (r < 0) return r;
  if (!legacy) {
    r = transferOwnedText(stream, &m_pText, 1);
    if (r < 0) return r;
  }
  for (ZVFGadgetNode* n = m_pHead; n; n = n->next) {
    CZVFGadget* child = n->gadget;
    uint8_t name[kNameBytes] = {};
    std::strncpy(reinterpret_cast<char*>(name), child->name(), kNameBytes);
    uint8_t stored[kNameBytes];
    std::memcpy(stored, name, kNameBytes);
    r = ZVFStream::transferBytes(stream, kNameBytes, stored, 1);
    if (r < 0) return r;
    // A state restores only into the gadgets the description built.
    if (reading && std::memcmp(stored, name, kNameBytes) != 0) return kZVMissing;
    r = legacy ? child->serializeLegacy(stream) : child->serialize(stream);
    if (r < 0) return r;
    child->layout();
  }
  // Only a restore moves the focus; saving leaves it (and the form's focus
  // events) alone.
  if (reading && focused != kZVFNoGadget) selectGadget(focused);
  return 0;
}

int32_t CZVFGadgetHandler::serializeNode(ZVSaveSection* section) {
  if (!section) return kZVFailed;
  const bool reading = !section->writing();
  CZVFGadget::serializeNode(section);
  uint16_t count = m_count;
  ZVSerializeU16(section, "gadetCount", &count, 0, kNodeVersion);
  if (reading && count != m_count) return kZVMissing;
  uint16_t focused = m_pFocused ? m_pFocused->gadget->id() : kZVFNoGadget;
  ZVSerializeU16(section, "selectedId", &focused, kZVFNoGadget, kNodeVersion);
  ZVSerializeStringPtr(section, "m_pText", &m_pText, nullptr, kNodeVersion);
  int index = m_count;
  for (ZVFGadgetNode* n = m_pHead; n; n = n->next, --index) {
    char key[16];
    std::snprintf(key, sizeof key, "gdt-%d", index);
    ZVSaveSectionPtr child =
        ZVOpenSaveSection(section, key, reading ? kZVSectionOpenExisting : kZVSectionOpen);
    if (!child) return reading ? kZVMissing : kZVFailed;
    child->setWriting(section->writing());
    char16_t name[kNameBytes + 1] = {};
    for (uint32_t i = 0; i < kNameBytes && n->gadget->name()[i]; ++i) {
      name[i] = static_cast<uint8_t>(n->gadget->name()[i]);
    }
    char16_t stored[kNameBytes + 1];
    std::memcpy(stored, name, sizeof stored);
    ZVSerializeString(child.get(), "name", stored, kNameBytes + 1, nullptr, kNodeVersion);
    if (reading && std::memcmp(stored, name, sizeof stored) != 0) return kZVMissing;
    const int32_t r = n->gadget->serializeNode(child.get());
    if (r < 0 && r != kZVUnsupported) return r;
  }
  if (reading && focused != kZVFNoGadget) selectGadget(focused);
  return 0;
}
