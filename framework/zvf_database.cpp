/*
 * Passes each field access straight on to a core object and returns the core's answer unchanged.
 * The core comes from accessorCore, which a derived class supplies; it is asked for on each call
 * and nothing is cached here. The result is dereferenced at once, so accessorCore must give a live
 * object whenever an accessor is used.
 */
#include "framework/zvf_database.h"

#include "platform/zv_core_database.h"

// The count is 16 bits wide, so one call covers at most 65535 bytes; writeBlock takes a 32-bit
// size for longer runs.
int CZVFDatabase::writeBytes(uint8_t* buffer, const uint8_t* source, uint32_t offset, uint16_t count) {
  return accessorCore()->writeBytes(buffer, source, offset, count);
}

int CZVFDatabase::writeNarrowText(uint8_t* buffer, const char16_t* text, uint32_t offset, uint16_t count) {
  return accessorCore()->writeNarrowText(buffer, text, offset, count);
}

int CZVFDatabase::readBytes(uint8_t* destination, const uint8_t* buffer, uint32_t offset, uint16_t count) {
  return accessorCore()->readBytes(destination, buffer, offset, count);
}

int CZVFDatabase::readWideText(char16_t* destination, const uint8_t* buffer, uint32_t offset, uint16_t count) {
  return accessorCore()->readWideText(destination, buffer, offset, count);
}

int CZVFDatabase::writeBlock(uint8_t* buffer, uint32_t offset, const void* source, uint32_t size) {
  return accessorCore()->writeBlock(buffer, offset, source, size);
}

int CZVFDatabase::readBlock(void* destination, const uint8_t* buffer, uint32_t offset, uint32_t size) {
  return accessorCore()->readBlock(destination, buffer, offset, size);
}

int CZVFDatabase::writeU8(uint8_t* buffer, uint32_t offset, uint8_t value) {
  return accessorCore()->writeU8(buffer, offset, value);
}

// The integer readers return the value itself, which leaves no room for an error code. A caller
// has to make sure beforehand that the offset lies inside the buffer.
uint8_t CZVFDatabase::readU8(const uint8_t* buffer, uint32_t offset) { return accessorCore()->readU8(buffer, offset); }

int CZVFDatabase::writeU16(uint8_t* buffer, uint32_t offset, uint16_t value) {
  return accessorCore()->writeU16(buffer, offset, value);
}

uint16_t CZVFDatabase::readU16(const uint8_t* buffer, uint32_t offset) {
  return accessorCore()->readU16(buffer, offset);
}

int CZVFDatabase::writeU32(uint8_t* buffer, uint32_t offset, uint32_t value) {
  return accessorCore()->writeU32(buffer, offset, value);
}

uint32_t CZVFDatabase::readU32(const uint8_t* buffer, uint32_t offset) {
  return accessorCore()->readU32(buffer, offset);
}

int CZVFDatabase::writeU64(uint8_t* buffer, uint32_t offset, uint64_t value) {
  return accessorCore()->writeU64(buffer, offset, value);
}

uint64_t CZVFDatabase::readU64(const uint8_t* buffer, uint32_t offset) {
  return accessorCore()->readU64(buffer, offset);
}
