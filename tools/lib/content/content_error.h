// The one kind of failure of the content build: a source that cannot be
// used, named by its file and the field at fault, so that a designer can
// find and mend it.
#pragma once

#include <stdexcept>
#include <string>

namespace qmcontent {

class ContentError : public std::runtime_error {
 public:
  // file: the source file as given in the manifest (relative to the content
  // folder); field: a JSON path such as "blob_sets[2].images[0].size", or
  // empty when the whole file is at fault.
  ContentError(std::string file, std::string field, const std::string& message)
      : std::runtime_error(describe(file, field, message)), file_(std::move(file)), field_(std::move(field)) {}

  const std::string& file() const { return file_; }
  const std::string& field() const { return field_; }

 private:
  static std::string describe(const std::string& file, const std::string& field, const std::string& message) {
    return field.empty() ? file + ": " + message : file + ": " + field + ": " + message;
  }
  std::string file_;
  std::string field_;
};

}  // namespace qmcontent
