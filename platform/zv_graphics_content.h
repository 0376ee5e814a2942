// How the graphics layer reaches content: the bytes of kPLN and kBST
// resources, and the graphics modes the content offers.
//
// The resource set provides the real implementation; until one is installed
// every resource is missing and no mode is offered. Tests install their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

constexpr uint32_t kResourcePln = 0x6B504C4E;  // 'kPLN'
constexpr uint32_t kResourceBst = 0x6B425354;  // 'kBST'

class ZVGraphicsContent {
 public:
  using Use = std::function<int(const uint8_t* data, size_t size)>;
  virtual ~ZVGraphicsContent() = default;
  // Calls use with the bytes of resource (type, id), which stay valid during
  // the call, and returns its result; -5 when the resource is missing.
  // remappedOnly asks for the remapped id without falling back to `id`.
  virtual int useResource(uint32_t type, uint16_t id, bool remappedOnly, const Use& use) = 0;
  // Whether the content has graphics for the screen mode of that code.
  virtual bool hasMode(uint16_t mode) = 0;
  // The chosen screen mode, which selects the content's graphics from now on.
  virtual void setMode(uint16_t mode) = 0;
};

// Installs the content (not owned); null removes it.
void ZVSetGraphicsContent(ZVGraphicsContent* content);
ZVGraphicsContent* ZVGetGraphicsContent();
