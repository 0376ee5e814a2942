/*
 * Gives objects their links to the owner chain and a common way to save and restore state.
 * Services are looked up by type id through the owners, which is also how reportError reaches the
 * application. serializeState works on a child section and chooses between serializeNode, which
 * handles named values, and serialize, whose stream is stored as one block of bytes.
 */
#include "framework/zvf_object.h"

#include <tinyxml.h>

#include <cstdio>
#include <vector>

#include "framework/zvf_application.h"
#include "framework/zvf_stream.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"

CZVFObject::CZVFObject() = default;

CZVFObject::CZVFObject(CZVFObject* owner) : m_pOwner(owner) {}

CZVFObject::~CZVFObject() = default;

int32_t CZVFObject::serializeNode(ZVSaveSection*) { return kZVUnsupported; }

int32_t CZVFObject::serialize(ZVFStream*) { return kZVOk; }

int32_t CZVFObject::serializeState(ZVSaveSection* parent, int index) {
  if (!parent) return kZVFailed;
  char childName[24];
  // Nine name characters, up to 11 for the index and the terminator make 21, so the name is never
  // cut.
  std::snprintf(childName, sizeof(childName), "%s%d", m_name, index);
  ZVSaveSectionPtr child = ZVOpenSaveSection(parent, childName, kZVSectionOpen);
  if (!child) return kZVFailed;
  child->setWriting(parent->writing());
  constexpr const char* kDataStream = "dataStream";
  constexpr uint16_t kStreamVersion = 4;
  if (!child->writing()) {
    // When reading, the stored data decides the format: without a data stream the section is taken
    // to hold values.
    if (!child->element()->FirstChildElement(kDataStream)) return serializeNode(child.get());
    std::vector<uint8_t> bytes;
    const int read = ZVSerializeBytes(child.get(), kDataStream, &bytes, nullptr, 0, 0);
    if (read < 0) return read;
    ZVFStream stream;
    stream.version = kStreamVersion;
    stream.mode = ZVFStream::kMemoryRead;
    stream.buffer = bytes.data();
    stream.size = static_cast<uint32_t>(bytes.size());
    return serialize(&stream);
  }
  const int32_t written = serializeNode(child.get());
  if (written != kZVUnsupported) return written;
  // No values of its own: the object's data stream, measured first, as bytes.
  ZVFStream measure;
  // Saving runs serialize twice, so both passes must transfer the same amount: the first sets the
  // buffer size for the second.
  measure.version = kStreamVersion;
  measure.mode = ZVFStream::kMeasure;
  int32_t status = serialize(&measure);
  if (status < 0) return status;
  if (measure.position > kZVMaxBytesValue) return kZVFailed;
  std::vector<uint8_t> bytes(measure.position);
  ZVFStream out;
  out.version = kStreamVersion;
  out.mode = ZVFStream::kMemoryWrite;
  out.buffer = bytes.data();
  out.size = static_cast<uint32_t>(bytes.size());
  status = serialize(&out);
  if (status < 0) return status;
  return ZVSerializeBytes(child.get(), kDataStream, &bytes, nullptr, 0, 0);
}

void* CZVFObject::getOwnerInstance() const { return m_pOwner ? m_pOwner->m_pInstance : nullptr; }

void* CZVFObject::findOwner(uint16_t typeId) const {
  // The search starts at the owner. The result is untyped, so callers must cast to the class whose
  // pointer was given to setTypeId.
  for (const CZVFObject* o = m_pOwner; o; o = o->m_pOwner) {
    if (o->m_typeId == typeId) return o->m_pInstance;
  }
  return nullptr;
}

void CZVFObject::setName(const char* name) {
  int i = 0;
  for (; name && name[i] && i < 9; ++i) m_name[i] = name[i];
  for (; i < 10; ++i) m_name[i] = 0;
}

void CZVFObject::reportError(const char* source, int line, int32_t status) const {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  // findOwner skips the object itself, so the application needs this case to report its own
  // errors.
  if (!app && m_typeId == kZVFKindApplication) {
    app = static_cast<CZVFApplication*>(m_pInstance);
  }
  if (app) app->reportError(source, line, status);
}
