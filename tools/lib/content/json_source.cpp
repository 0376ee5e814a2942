/*
 * Loads a JSON file and gives checked access to its values. JsonSource reads the whole text and
 * parses it with a callback that rejects repeated keys, then root() hands out a JsonNode from
 * which at(), elements() and members() step downwards, extending the path as they go. The typed
 * reads check kind and range and throw ContentError with that path. Nodes hold plain pointers to
 * the source's file name and document, so the JsonSource must outlive them and stay where it is in
 * memory.
 */
#include "tools/lib/content/json_source.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace qmcontent {
namespace {

std::string kindOf(const nlohmann::json& v) {
  if (v.is_object()) return "an object";
  if (v.is_array()) return "an array";
  if (v.is_string()) return "a text";
  if (v.is_boolean()) return "true or false";
  if (v.is_number()) return "a number";
  return "null";
}

// The root's path is empty, so its members get no leading dot: "" and "a" give "a", then "a" and
// "b" give "a.b".
std::string join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

}  // namespace

void JsonNode::fail(const std::string& message) const { throw ContentError(*file_, path_, message); }

// The error names the offending key's own path, not that of the object around it. An empty object
// passes, as no key is required here.
void JsonNode::expectObject(std::initializer_list<std::string_view> allowed) const {
  if (!value_->is_object()) fail("must be an object, not " + kindOf(*value_));
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    bool known = false;
    for (std::string_view a : allowed) known = known || it.key() == a;
    if (!known) {
      std::string list;
      for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      throw ContentError(*file_, join(path_, it.key()), "unknown field (known: " + list + ")");
    }
  }
}

// Returns false for a value that isn't an object instead of failing. A member set to null counts
// as present.
bool JsonNode::has(std::string_view key) const {
  return value_->is_object() && value_->contains(std::string(key));
}

JsonNode JsonNode::at(std::string_view key) const {
  if (!value_->is_object()) fail("must be an object, not " + kindOf(*value_));
  auto it = value_->find(std::string(key));
  if (it == value_->end()) throw ContentError(*file_, join(path_, key), "missing");
  // The new node points at the value inside the parsed document; nothing is copied.
  return JsonNode(file_, join(path_, key), &*it);
}

std::vector<JsonNode> JsonNode::elements() const {
  if (!value_->is_array()) fail("must be an array, not " + kindOf(*value_));
  std::vector<JsonNode> out;
  for (size_t i = 0; i < value_->size(); ++i) {
    // Indexes count from 0 and follow the path without a dot, as in "items[0]".
    out.emplace_back(file_, path_ + "[" + std::to_string(i) + "]", &(*value_)[i]);
  }
  return out;
}

// The order is that of nlohmann::json's object iterator, which for the default type is sorted by
// key and not the order in the file.
std::vector<std::pair<std::string, JsonNode>> JsonNode::members() const {
  if (!value_->is_object()) fail("must be an object, not " + kindOf(*value_));
  std::vector<std::pair<std::string, JsonNode>> out;
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    out.emplace_back(it.key(), JsonNode(file_, join(path_, it.key()), &*it));
  }
  return out;
}

int64_t JsonNode::integer(int64_t minimum, int64_t maximum) const {
  if (!value_->is_number_integer()) {
    if (value_->is_number_float()) {
      const double d = value_->get<double>();
      // A number written with a fraction part is accepted if it is whole: 3.0 reads as 3, while
      // 3.5 fails.
      if (std::floor(d) != d) fail("must be a whole number, not " + value_->dump());
    } else {
      fail("must be a whole number, not " + kindOf(*value_));
    }
  }
  const int64_t v = value_->is_number_float() ? static_cast<int64_t>(value_->get<double>()) : value_->get<int64_t>();
  if (v < minimum || v > maximum) {
    fail("value " + std::to_string(v) + " out of range " + std::to_string(minimum) + " to " + std::to_string(maximum));
  }
  return v;
}

double JsonNode::number(double minimum, double maximum) const {
  if (!value_->is_number()) fail("must be a number, not " + kindOf(*value_));
  const double v = value_->get<double>();
  // Written as a negated test so that a NaN, for which every comparison is false, would fail too.
  if (!(v >= minimum && v <= maximum)) {
    std::ostringstream s;
    s << "value " << v << " out of range " << minimum << " to " << maximum;
    fail(s.str());
  }
  return v;
}

std::string JsonNode::text() const {
  if (!value_->is_string()) fail("must be a text, not " + kindOf(*value_));
  return value_->get<std::string>();
}

bool JsonNode::boolean() const {
  if (!value_->is_boolean()) fail("must be true or false, not " + kindOf(*value_));
  return value_->get<bool>();
}

// The match is exact, including case. The list of words is built up along the way and is complete
// only when none matched, which is when the message needs it.
std::string JsonNode::choice(std::initializer_list<std::string_view> words) const {
  const std::string t = text();
  std::string list;
  for (std::string_view w : words) {
    if (t == w) return t;
    list += (list.empty() ? "" : ", ") + std::string(w);
  }
  // fail is declared noreturn, so no return statement is needed after it.
  fail("\"" + t + "\" is not one of " + list);
}

// The fallback is returned as given, without a range check. It covers only an absent member: one
// that is present but null, of the wrong kind or out of range still fails.
int64_t JsonNode::integer(std::string_view key, int64_t minimum, int64_t maximum, int64_t fallback) const {
  return has(key) ? at(key).integer(minimum, maximum) : fallback;
}

double JsonNode::number(std::string_view key, double minimum, double maximum, double fallback) const {
  return has(key) ? at(key).number(minimum, maximum) : fallback;
}

std::string JsonNode::text(std::string_view key, std::string fallback) const {
  return has(key) ? at(key).text() : fallback;
}

// fullPath_ is built from the member file_, as the parameter has been moved from by then; this
// relies on file_ being declared first. Errors name the relative file, not the full path.
JsonSource::JsonSource(const std::string& contentDir, std::string file)
    : file_(std::move(file)), fullPath_(contentDir + "/" + file_) {
  std::ifstream in(fullPath_, std::ios::binary);
  if (!in) throw ContentError(file_, "", "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  // A key given twice in one object would silently keep the last value: for
  // the string tables that is a duplicate id. The parser's callback sees
  // every key and stops at the second one.
  struct Level {
    std::set<std::string> keys;
    std::string key;
  };
  // One entry for each object or array now open, the innermost last.
  std::vector<Level> levels;
  // Builds the dotted path of a repeated key from the enclosing levels. The innermost level is
  // left out because its stored key is the previous sibling, and arrays have no key, so
  // {"items":[{"id":1,"id":2}]} reports "items.id".
  auto where = [&levels](const std::string& key) {
    std::string path;
    for (const Level& l : levels) {
      if (!l.key.empty() && &l != &levels.back()) path += (path.empty() ? "" : ".") + l.key;
    }
    return path.empty() ? key : path + "." + key;
  };
  auto callback = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    // Arrays get a level too, so that each end event pops the level its own start event pushed.
    if (event == Event::object_start || event == Event::array_start) levels.push_back({});
    if ((event == Event::object_end || event == Event::array_end) && !levels.empty()) levels.pop_back();
    if (event == Event::key && !levels.empty()) {
      const std::string key = parsed.get<std::string>();
      // insert reports false when the key is already in this object's set. The same key in another
      // object is fine, as each level has its own set.
      if (!levels.back().keys.insert(key).second) {
        throw ContentError(file_, where(key), "duplicate id: the key \"" + key + "\" appears twice in one object");
      }
      // Remembered so that a repeated key deeper down can be reported with this one in its path.
      levels.back().key = key;
    }
    // Returning false would make the parser discard the value.
    return true;
  };
  try {
    document_ = nlohmann::json::parse(text.str(), callback);
  } catch (const nlohmann::json::parse_error& e) {
    // The library's message holds the line and column.
    std::string what = e.what();
    // Cuts off the library's bracketed exception id. That prefix spells parse_error with an
    // underscore, so the search finds the readable part after it.
    const size_t at = what.find("parse error");
    throw ContentError(file_, "", "not valid JSON: " + (at == std::string::npos ? what : what.substr(at)));
  }
}

Rgba parseColour(const JsonNode& node) {
  const std::string t = node.text();
  // Reads the two digits at at and at + 1, the high one first: "1a" gives 1, then 16 | 10 = 26.
  // Either case of letter is accepted.
  auto hex = [&](size_t at) -> uint8_t {
    unsigned v = 0;
    for (size_t i = at; i < at + 2; ++i) {
      const char c = t[i];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
      else node.fail("\"" + t + "\" is not a colour #rrggbb or #rrggbbaa");
    }
    return static_cast<uint8_t>(v);
  };
  // The length must be checked before any character is indexed, since hex doesn't check it.
  if (t.size() != 7 && t.size() != 9) node.fail("\"" + t + "\" is not a colour #rrggbb or #rrggbbaa");
  if (t[0] != '#') node.fail("\"" + t + "\" is not a colour #rrggbb or #rrggbbaa");
  // Alpha is opaque unless the nine-character form supplies it.
  Rgba c{hex(1), hex(3), hex(5), 255};
  if (t.size() == 9) c.a = hex(7);
  return c;
}

}  // namespace qmcontent
