// CZVFResourceHandle: a small value object that keeps at most one resource of
// the platform's resource set open and gives it back when it is reused or
// destroyed. Forms, menus, gadgets and the dictionary read descriptions,
// tables and strings through it.
#pragma once

#include <cstdint>
#include <memory>

class CZVResourceManager;
class ZVResource;

class CZVFResourceHandle {
 public:
  // Bound to the global resource set as it is now; nothing open.
  CZVFResourceHandle();
  ~CZVFResourceHandle();
  CZVFResourceHandle(const CZVFResourceHandle&) = delete;
  CZVFResourceHandle& operator=(const CZVFResourceHandle&) = delete;

  // Gives back what the handle held, then opens resource (type, id); with
  // noFallback only the remapped id is tried. Returns the data, or null. The
  // data stay valid until the handle's next open, openString, copyString,
  // close or destruction; size() gives their length, which callers check
  // before every read.
  const uint8_t* open(uint32_t type, uint16_t id, bool noFallback = false);
  // Gives back what the handle held, then opens the string; returns its
  // length in characters (0 when absent). text() then gives the string.
  uint16_t openString(uint16_t stringId);
  // Gives back what the handle held, opens the string and copies at most
  // size - 1 characters and a terminator; true when at least one character
  // was copied. A missing string leaves an empty text in the buffer.
  bool copyString(uint16_t stringId, char16_t* buffer, uint16_t size);
  // Releases the open resource, if any.
  void close();

  bool isOpen() const { return m_resource != nullptr; }
  // Bytes of the open resource; 0 when nothing is open.
  uint32_t size() const;
  // The open resource as zero-terminated text, or null.
  const char16_t* text();

 private:
  CZVResourceManager* m_set = nullptr;
  std::unique_ptr<ZVResource> m_resource;
};
