// Compiles the screen-layout sources into the game:
//   compile_layouts LAYOUT_FOLDER HEADER_OUT SOURCE_OUT
// An error names the file and the field and stops with status 1.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/lib/layout_compiler.h"

namespace {

bool writeIfChanged(const std::string& path, const std::string& text) {
  // An unchanged output keeps its time, so that nothing rebuilds for it.
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old == text) return true;
  }
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: compile_layouts LAYOUT_FOLDER HEADER_OUT SOURCE_OUT\n");
    return 2;
  }
  qmtools::LayoutSet set;
  std::string error;
  if (!qmtools::readLayoutSources(argv[1], &set, &error)) {
    std::fprintf(stderr, "compile_layouts: %s\n", error.c_str());
    return 1;
  }
  if (!writeIfChanged(argv[2], qmtools::layoutIndexHeader(set)) ||
      !writeIfChanged(argv[3], qmtools::layoutTableSource(set))) {
    std::fprintf(stderr, "compile_layouts: cannot write %s or %s\n", argv[2], argv[3]);
    return 1;
  }
  return 0;
}
