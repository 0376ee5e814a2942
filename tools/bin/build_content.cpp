// Builds one of the game's content databases from the sources in content/.
//
//   build_content --content DIR --fonts DIR --target shared|MODE --output FILE.pdb
//                 [--depfile FILE.d]
//
// The target "shared" makes the database of what all screen modes share;
// a mode code makes that mode's art database. The output's file name must be
// the database's name (content.json names them) with ".pdb". The depfile
// lists every source read, for the build's dependency tracking.
//
// A source that cannot be used stops the tool (status 1) with a message
// naming its file and the field at fault.
#include <cstdio>
#include <string>
#include <string_view>

#include "compat/file_system.h"
#include "tools/lib/content/content_builder.h"
#include "tools/lib/content/content_error.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "build_content: error: %s\n", message.c_str());
  return 1;
}

// A path as a Makefile rule writes it.
std::string escaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  qmcontent::BuildOptions options;
  std::string output, depfile;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string* target = nullptr;
    if (arg == "--content") target = &options.contentDir;
    else if (arg == "--fonts") target = &options.fontDir;
    else if (arg == "--target") target = &options.target;
    else if (arg == "--output") target = &output;
    else if (arg == "--depfile") target = &depfile;
    if (!target || i + 1 >= argc) {
      return fail("usage: build_content --content DIR --fonts DIR --target shared|MODE --output FILE.pdb [--depfile FILE]");
    }
    *target = argv[++i];
  }
  if (options.contentDir.empty() || options.target.empty() || output.empty()) {
    return fail("--content, --target and --output are needed");
  }

  qmcontent::BuildResult result;
  try {
    result = qmcontent::buildDatabase(options);
  } catch (const qmcontent::ContentError& e) {
    return fail(e.what());
  }
  const std::string fileName = output.substr(output.find_last_of('/') + 1);
  if (fileName != result.databaseName + ".pdb") {
    return fail("the output " + output + " must be named " + result.databaseName + ".pdb, the database's name");
  }
  if (compat::writeFileAtomic(output, result.bytes.data(), result.bytes.size()) != 0) return fail("cannot write " + output);
  if (!depfile.empty()) {
    std::string rule = escaped(output) + ":";
    for (const std::string& input : result.inputs) rule += " \\\n  " + escaped(input);
    rule += "\n";
    if (compat::writeFileAtomic(depfile, rule.data(), rule.size()) != 0) return fail("cannot write " + depfile);
  }
  std::string summary;
  for (const std::string& line : result.lines) summary += (summary.empty() ? "" : ", ") + line;
  std::printf("build_content: %s (%zu bytes): %s\n", output.c_str(), result.bytes.size(), summary.c_str());
  return 0;
}
