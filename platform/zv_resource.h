// One resource handed out by the resource set or one of its sources.
//
// The caller owns the object: it reads the data (valid until release), may
// ask for the resource as text, and gives it back with release (the
// destructor releases one that was not given back). A resource must be given
// back before its source is deleted or the set reloads, which frees the data.
#pragma once

#include <cstdint>
#include <memory>

class CZVResourceSource;

class ZVResource {
 public:
  ZVResource() = default;
  ~ZVResource();
  ZVResource(const ZVResource&) = delete;
  ZVResource& operator=(const ZVResource&) = delete;

  const uint8_t* getData() const { return data; }
  // The resource as zero-terminated wide text, made on first use and cached.
  // A tSTR resource holds 16-bit little-endian characters; any other type
  // single-byte text in the ANSI code page. Either is read within its size,
  // whether or not it holds a terminator.
  const char16_t* getText();
  // Characters before the terminator (at most 65,535); 0 without text.
  uint16_t getTextLength();
  // Copies at most size - 1 characters and a terminator into buffer; returns
  // the number of characters copied (nothing happens when size is 0).
  uint16_t copyText(uint16_t size, char16_t* buffer);
  // Frees the text this object owns and hands the data back to the source.
  void release();

  // The record as the sources fill it.
  CZVResourceSource* source = nullptr;  // null for a text made by a string table
  const uint8_t* data = nullptr;        // owned by the source
  uint32_t size = 0;
  uint32_t type = 0;
  uint16_t id = 0;
  const char16_t* text = nullptr;            // the text, once made
  std::unique_ptr<char16_t[]> ownedText;     // text this object made or was given
  std::unique_ptr<char16_t[]> sourceBuffer;  // a buffer the source filled for it
  bool freeSourceBuffer = true;              // the source frees sourceBuffer on release
};
