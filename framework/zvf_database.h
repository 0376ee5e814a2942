// The framework's interface of the big-endian field accessors of a database
// handle. The data stream moves record fields through it in its record modes.
// Each accessor forwards to the platform database's core object; none checks
// bounds (the stream does, before every call).
#pragma once

#include <cstdint>

class CZVCoreDatabase;

class CZVFDatabase {
 public:
  virtual ~CZVFDatabase() = default;

  virtual int writeBytes(uint8_t* buffer, const uint8_t* source, uint32_t offset, uint16_t count);
  virtual int writeNarrowText(uint8_t* buffer, const char16_t* text, uint32_t offset, uint16_t count);
  virtual int readBytes(uint8_t* destination, const uint8_t* buffer, uint32_t offset, uint16_t count);
  virtual int readWideText(char16_t* destination, const uint8_t* buffer, uint32_t offset, uint16_t count);
  virtual int writeBlock(uint8_t* buffer, uint32_t offset, const void* source, uint32_t size);
  virtual int readBlock(void* destination, const uint8_t* buffer, uint32_t offset, uint32_t size);
  virtual int writeU8(uint8_t* buffer, uint32_t offset, uint8_t value);
  virtual uint8_t readU8(const uint8_t* buffer, uint32_t offset);
  virtual int writeU16(uint8_t* buffer, uint32_t offset, uint16_t value);
  virtual uint16_t readU16(const uint8_t* buffer, uint32_t offset);
  virtual int writeU32(uint8_t* buffer, uint32_t offset, uint32_t value);
  virtual uint32_t readU32(const uint8_t* buffer, uint32_t offset);
  virtual int writeU64(uint8_t* buffer, uint32_t offset, uint64_t value);
  virtual uint64_t readU64(const uint8_t* buffer, uint32_t offset);

 protected:
  // The core object of the owned platform database.
  virtual CZVCoreDatabase* accessorCore() = 0;
};
