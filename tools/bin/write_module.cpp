// Writes an S3M or IT module from a readable description (see
// tools/lib/module_writer.h): write_module DESCRIPTION OUTPUT.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "compat/file_system.h"
#include "tools/lib/module_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_module DESCRIPTION OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "write_module: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  // Parsing works on the whole text at once. An empty file sets the stream's fail bit but still
  // yields an empty string, so the parser decides what to make of it.
  text << in.rdbuf();
  ModuleDescription d;
  std::string error;
  if (!parseModuleDescription(text.str(), &d, &error)) {
    std::fprintf(stderr, "write_module: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // Reached only with a description that parsed, so a faulty one leaves an earlier output as it
  // was.
  std::vector<uint8_t> bytes = writeModule(d);
  if (compat::writeFileAtomic(argv[2], bytes.data(), bytes.size()) != 0) {
    std::fprintf(stderr, "write_module: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
