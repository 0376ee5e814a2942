// Reading the content's JSON sources with every mistake reported by file and
// field: a parse error, a missing or unknown field, a value of the wrong kind
// or out of range.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/lib/content/content_error.h"

namespace qmcontent {

// One JSON object of a source file, with its path for error messages.
class JsonNode {
 public:
  JsonNode(const std::string* file, std::string path, const nlohmann::json* value)
      : file_(file), path_(std::move(path)), value_(value) {}

  const std::string& file() const { return *file_; }
  const std::string& path() const { return path_; }
  const nlohmann::json& value() const { return *value_; }

  // Fails unless this is an object whose every key is one of `allowed`.
  void expectObject(std::initializer_list<std::string_view> allowed) const;
  bool has(std::string_view key) const;
  // The member `key`; fails when it is missing.
  JsonNode at(std::string_view key) const;
  // The elements of an array; fails unless this is one.
  std::vector<JsonNode> elements() const;
  // The (key, value) pairs of an object; fails unless this is one.
  std::vector<std::pair<std::string, JsonNode>> members() const;

  // Typed reads; fail on the wrong kind or outside [minimum, maximum].
  int64_t integer(int64_t minimum, int64_t maximum) const;
  double number(double minimum, double maximum) const;
  std::string text() const;
  bool boolean() const;
  // One of the given words.
  std::string choice(std::initializer_list<std::string_view> words) const;

  // Shorthands for a member that may be absent.
  int64_t integer(std::string_view key, int64_t minimum, int64_t maximum, int64_t fallback) const;
  double number(std::string_view key, double minimum, double maximum, double fallback) const;
  std::string text(std::string_view key, std::string fallback) const;

  [[noreturn]] void fail(const std::string& message) const;

 private:
  const std::string* file_;
  std::string path_;
  const nlohmann::json* value_;
};

// A parsed source file. The document lives as long as this object.
class JsonSource {
 public:
  // Reads and parses contentDir/file; a missing file or a syntax error fails
  // naming the file (and the line and column of the error).
  JsonSource(const std::string& contentDir, std::string file);
  JsonNode root() const { return JsonNode(&file_, "", &document_); }
  const std::string& file() const { return file_; }
  const std::string& fullPath() const { return fullPath_; }

 private:
  std::string file_;
  std::string fullPath_;
  nlohmann::json document_;
};

// A colour written "#rrggbb" or "#rrggbbaa".
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};
Rgba parseColour(const JsonNode& node);

}  // namespace qmcontent
