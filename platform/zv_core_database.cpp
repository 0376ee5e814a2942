/*
 * Moves bytes, text and integers between caller memory and a record buffer at a given byte offset.
 * It holds no state and checks no bounds, so the caller must make sure that offset plus width
 * fits. The int results are always 0 and carry no information.
 */
#include "platform/zv_core_database.h"

#include <cstring>

#include "platform/zv_byte_order.h"

int CZVCoreDatabase::writeBytes(uint8_t* buffer, const uint8_t* source, uint32_t offset, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) buffer[offset + i] = source[i];
  return 0;
}

int CZVCoreDatabase::writeNarrowText(uint8_t* buffer, const char16_t* text, uint32_t offset, uint16_t count) {
  // Only the low byte survives: U+0141 is stored as 0x41. No terminator is added.
  for (uint16_t i = 0; i < count; ++i) buffer[offset + i] = static_cast<uint8_t>(text[i] & 0xFF);
  return 0;
}

int CZVCoreDatabase::readBytes(uint8_t* destination, const uint8_t* buffer, uint32_t offset, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) destination[i] = buffer[offset + i];
  return 0;
}

int CZVCoreDatabase::readWideText(char16_t* destination, const uint8_t* buffer, uint32_t offset, uint16_t count) {
  // Each byte is zero-extended, so 0xE9 becomes U+00E9; only characters up to U+00FF survive a
  // round trip.
  for (uint16_t i = 0; i < count; ++i) destination[i] = buffer[offset + i];
  return 0;
}

int CZVCoreDatabase::writeBlock(uint8_t* buffer, uint32_t offset, const void* source, uint32_t size) {
  // memmove allows source and buffer to overlap, and the size test keeps a null source with size 0
  // away from it.
  if (size) std::memmove(buffer + offset, source, size);
  return 0;
}

int CZVCoreDatabase::readBlock(void* destination, const uint8_t* buffer, uint32_t offset, uint32_t size) {
  if (size) std::memmove(destination, buffer + offset, size);
  return 0;
}

int CZVCoreDatabase::writeU8(uint8_t* buffer, uint32_t offset, uint8_t value) {
  buffer[offset] = value;
  return 0;
}

uint8_t CZVCoreDatabase::readU8(const uint8_t* buffer, uint32_t offset) { return buffer[offset]; }

int CZVCoreDatabase::writeU16(uint8_t* buffer, uint32_t offset, uint16_t value) {
  // Stored byte by byte, so offset needs no alignment: 0x1234 at offset 4 puts 0x12 in byte 4 and
  // 0x34 in byte 5.
  zv::storeU16(buffer + offset, value);
  return 0;
}

uint16_t CZVCoreDatabase::readU16(const uint8_t* buffer, uint32_t offset) { return zv::loadU16(buffer + offset); }

int CZVCoreDatabase::writeU32(uint8_t* buffer, uint32_t offset, uint32_t value) {
  zv::storeU32(buffer + offset, value);
  return 0;
}

uint32_t CZVCoreDatabase::readU32(const uint8_t* buffer, uint32_t offset) { return zv::loadU32(buffer + offset); }

int CZVCoreDatabase::writeU64(uint8_t* buffer, uint32_t offset, uint64_t value) {
  zv::storeU64(buffer + offset, value);
  return 0;
}

uint64_t CZVCoreDatabase::readU64(const uint8_t* buffer, uint32_t offset) { return zv::loadU64(buffer + offset); }
