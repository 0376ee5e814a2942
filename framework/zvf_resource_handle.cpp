/*
 * Finds resources and strings in the resource set and holds the latest result in m_resource. Each
 * lookup passes through close first, so a pointer from an earlier open must not be used after the
 * next one. Without a set, lookups find nothing.
 */
#include "framework/zvf_resource_handle.h"

#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"

CZVFResourceHandle::CZVFResourceHandle() : m_set(ZVGetResourceManager()) {}

CZVFResourceHandle::~CZVFResourceHandle() { close(); }

void CZVFResourceHandle::close() {
  // Makes a repeated close harmless, such as the destructor's after an explicit one.
  if (!m_resource) return;
  m_resource->release();
  m_resource.reset();
}

const uint8_t* CZVFResourceHandle::open(uint32_t type, uint16_t id, bool noFallback) {
  close();
  if (!m_set) return nullptr;
  m_resource = m_set->find(type, id, noFallback);
  return m_resource ? m_resource->getData() : nullptr;
}

uint16_t CZVFResourceHandle::openString(uint16_t stringId) {
  close();
  if (!m_set) return 0;
  m_resource = m_set->findString(stringId);
  return m_resource ? m_resource->getTextLength() : 0;
}

bool CZVFResourceHandle::copyString(uint16_t stringId, char16_t* buffer, uint16_t size) {
  // Runs before the buffer is checked, so even a call with a null buffer replaces the held
  // resource.
  openString(stringId);
  if (!buffer || size == 0) return false;
  // A missing string still leaves an empty text, so that a caller that
  // ignores the answer never reads an unset buffer.
  if (!m_resource) {
    buffer[0] = 0;
    return false;
  }
  return m_resource->copyText(size, buffer) > 0;
}

uint32_t CZVFResourceHandle::size() const { return m_resource ? m_resource->size : 0; }

const char16_t* CZVFResourceHandle::text() { return m_resource ? m_resource->getText() : nullptr; }
