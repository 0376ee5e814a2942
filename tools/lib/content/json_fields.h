// Reading a JSON object's named members into the fields of a writer's
// record: every key the object holds must be one the caller names, and
// fields that are not given keep their defaults.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/content/json_source.h"
#include "tools/lib/gadget_record_writer.h"

namespace qmcontent {

// Binds each key to its field; done() reads them and refuses every other key.
class Fields {
 public:
  // Keeps a reference, so the node must stay alive until done() has run.
  explicit Fields(const JsonNode& node) : node_(node) {}
  // The range is checked before the cast, so 300 is an error rather than wrapping to 44.
  Fields& u8(const char* key, uint8_t* v) { return bind(key, [v](const JsonNode& n) { *v = static_cast<uint8_t>(n.integer(0, 255)); }); }
  Fields& u16(const char* key, uint16_t* v) {
    return bind(key, [v](const JsonNode& n) { *v = static_cast<uint16_t>(n.integer(0, 0xFFFF)); });
  }
  Fields& u32(const char* key, uint32_t* v) {
    return bind(key, [v](const JsonNode& n) { *v = static_cast<uint32_t>(n.integer(0, 0xFFFFFFFFll)); });
  }
  Fields& rgb(const char* key, qmtools::Rgb* v) {
    // parseColour also accepts an eight-digit colour; its alpha is dropped here.
    return bind(key, [v](const JsonNode& n) {
      const Rgba c = parseColour(n);
      *v = {c.r, c.g, c.b};
    });
  }
  Fields& rgb(const char* key, std::array<uint8_t, 3>* v) {
    return bind(key, [v](const JsonNode& n) {
      const Rgba c = parseColour(n);
      *v = {c.r, c.g, c.b};
    });
  }
  template <size_t N>
  Fields& ids(const char* key, std::array<uint16_t, N>* v) {
    return bind(key, [v](const JsonNode& n) {
      const std::vector<JsonNode> e = n.elements();
      // The array must have exactly N entries; a shorter one isn't padded.
      if (e.size() != N) n.fail("must list " + std::to_string(N) + " ids");
      for (size_t i = 0; i < N; ++i) (*v)[i] = static_cast<uint16_t>(e[i].integer(0, 0xFFFF));
    });
  }
  Fields& images(const char* key, qmtools::ImageSetRecord* v) {
    return bind(key, [v](const JsonNode& n) {
      // The nested Fields is a temporary that lives to the end of this statement, so done() has to
      // close the same chain. Members absent from the nested object leave the record's values as
      // they were.
      Fields(n).u16("left", &v->left).u16("middle", &v->middle).u16("right", &v->right).u8("alpha", &v->alpha).done();
    });
  }
  Fields& scroll(const char* key, qmtools::ScrollLookRecord* v) {
    return bind(key, [v](const JsonNode& n) {
      Fields(n)
          .u16("up", &v->up).u16("up_pressed", &v->upPressed).u16("down", &v->down).u16("down_pressed", &v->downPressed)
          .u8("arrow_alpha", &v->arrowAlpha).u8("track_alpha", &v->trackAlpha).rgb("track", &v->track)
          .u8("thumb_alpha", &v->thumbAlpha).rgb("thumb", &v->thumb).done();
    });
  }
  // The reader runs inside done(), and only if the key is present, so whatever it captures by
  // reference must still be alive then.
  Fields& custom(const char* key, std::function<void(const JsonNode&)> read) { return bind(key, std::move(read)); }
  // Allows keys that the caller reads itself.
  Fields& skip(const char* key) { return bind(key, [](const JsonNode&) {}); }
  // Nothing is read until this call; the binding methods only queue readers. The loop runs over
  // the object's members, not the bindings, so an absent key never reaches its reader and its
  // field keeps its value. Readers run in member order, whatever the order of binding.
  void done() {
    if (!node_.value().is_object()) node_.fail("must be an object");
    for (auto& [key, value] : node_.members()) {
      bool known = false;
      // The search goes on after a match, so two bindings of one key would both run.
      for (auto& [name, read] : readers_) {
        if (name == key) {
          read(value);
          known = true;
        }
      }
      // Thrown when the loop reaches the unknown key; fields read before it have already been
      // written.
      if (!known) {
        std::string list;
        for (auto& r : readers_) list += (list.empty() ? "" : ", ") + r.first;
        value.fail("unknown field (known: " + list + ")");
      }
    }
  }

 private:
  // Returns the object itself so that calls can be chained.
  Fields& bind(const char* key, std::function<void(const JsonNode&)> read) {
    readers_.emplace_back(key, std::move(read));
    return *this;
  }
  const JsonNode& node_;
  std::vector<std::pair<std::string, std::function<void(const JsonNode&)>>> readers_;
};

}  // namespace qmcontent
