// CZVFObject: the root of every framework, widget and game object. Each
// object has an owner, a type id and a short class tag; a collaborator is
// found by walking up the chain of owners (findOwner), not by holding
// pointers to every service.
#pragma once

#include <cstdint>

#include "framework/zvf_forward.h"

// Type ids that constructors register.
enum ZVFObjectKind : uint16_t {
  kZVFKindNone = 0xFFFF,
  kZVFKindApplication = 1,
  kZVFKindGraphics = 2,
  kZVFKindMetrics = 3,
  kZVFKindResourceManager = 4,
  kZVFKindFontManager = 5,
  kZVFKindUI = 6,
  kZVFKindFormHandler = 7,
  kZVFKindForm = 8,
  kZVFKindGadget = 9,
  kZVFKindMinimise = 10,
  kZVFKindMenuHandler = 11,
  kZVFKindMenu = 12,
  kZVFKindPreferences = 13,
  kZVFKindAudioManager = 14,
  kZVFKindControls = 15,
  kZVFKindHighScores = 16,
  kZVFKindGadgetHandler = 19,
  kZVFKindAnimation = 4099,
};

class CZVFObject {
 public:
  CZVFObject();
  explicit CZVFObject(CZVFObject* owner);
  virtual ~CZVFObject();

  CZVFObject(const CZVFObject&) = delete;
  CZVFObject& operator=(const CZVFObject&) = delete;

  // Saves or restores the object in one settings-tree section (the section's
  // write flag gives the direction); the base cannot: -18.
  virtual int32_t serializeNode(ZVSaveSection* section);
  // Transfers the object's state to or from a data stream (the stream's mode
  // gives the direction); the base has nothing to transfer: 0.
  virtual int32_t serialize(ZVFStream* stream);

  void setOwner(CZVFObject* owner) { m_pOwner = owner; }
  CZVFObject* owner() const { return m_pOwner; }
  void setTypeId(uint16_t typeId, void* instance) {
    m_typeId = typeId;
    m_pInstance = instance;
  }
  uint16_t typeId() const { return m_typeId; }
  void* instance() const { return m_pInstance; }

  // The owner's instance pointer; null without owner.
  void* getOwnerInstance() const;
  // The instance pointer of the nearest owner (never this object itself)
  // with the given type id, or null.
  void* findOwner(uint16_t typeId) const;

  // Keeps at most 9 characters and always terminates.
  void setName(const char* name);
  const char* name() const { return m_name; }

  // Saves or restores the state in the child section "<name><index>" of a
  // settings-tree section, as its values or, for objects that cannot write
  // values, as the binary value "dataStream".
  int32_t serializeState(ZVSaveSection* parent, int index);

  // Reports a failure to the application found through the owners (or to
  // this object when it is the application); dropped when there is none.
  void reportError(const char* source, int line, int32_t status) const;

 private:
  uint16_t m_typeId = kZVFKindNone;
  CZVFObject* m_pOwner = nullptr;
  void* m_pInstance = nullptr;
  char m_name[10] = {};
};
