#include "framework/zvf_object.h"

#include "framework/zvf_application.h"

CZVFObject::CZVFObject() = default;

CZVFObject::CZVFObject(CZVFObject* owner) : m_pOwner(owner) {}

CZVFObject::~CZVFObject() = default;

int32_t CZVFObject::serializeNode(ZVSaveSection*) { return kZVUnsupported; }

int32_t CZVFObject::serialize(ZVFStream*) { return kZVOk; }

void* CZVFObject::getOwnerInstance() const { return m_pOwner ? m_pOwner->m_pInstance : nullptr; }

void* CZVFObject::findOwner(uint16_t typeId) const {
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
  if (!app && m_typeId == kZVFKindApplication) {
    app = static_cast<CZVFApplication*>(m_pInstance);
  }
  if (app) app->reportError(source, line, status);
}
