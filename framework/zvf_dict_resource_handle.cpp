/*
 * Adapts the framework's resource handle to the dictionary's interface, one wrapped handle for
 * each object made.
 */
#include "framework/zvf_dict_resource_handle.h"

#include "framework/zvf_resource_handle.h"

namespace {

class FrameworkDictHandle : public CZVFDictResourceHandle {
 public:
  const uint8_t* open(uint32_t type, uint16_t id, uint32_t* outSize) override {
    static const uint8_t kEmpty = 0;
    const uint8_t* data = handle_.open(type, id, false);
    // isOpen decides, not the pointer, since an empty resource may open with null data. *outSize
    // is then left untouched.
    if (!handle_.isOpen()) return nullptr;
    *outSize = handle_.size();
    // An empty resource still gives a pointer.
    return data ? data : &kEmpty;
  }
  void close() override { handle_.close(); }

 private:
  CZVFResourceHandle handle_;
};

}  // namespace

std::unique_ptr<CZVFDictResourceHandle> ZVFNewDictResourceHandle() {
  return std::make_unique<FrameworkDictHandle>();
}
