// Builds the game's English word-list database (type DICT, creator ZvED) from
// SCOWL, and keeps SCOWL's copyright notice beside it as its licence asks.
//
//   build_word_list --scowl DIR --exclude FILE --output FILE.pdb
//                   [--copyright FROM --copyright-out TO]
//
// The database's name is the output file's name less ".pdb". Fails (status 1,
// with a message) when an input cannot be read, when the list could not feed
// the bonus-word choice, or when the output cannot be written.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "compat/file_system.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/word_block_writer.h"
#include "tools/lib/word_list_builder.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "build_word_list: error: %s\n", message.c_str());
  return 1;
}

std::string databaseName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdb") == 0) name.resize(name.size() - 4);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scowl, exclusions, output, copyright, copyrightOut;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string* target = nullptr;
    if (arg == "--scowl") target = &scowl;
    else if (arg == "--exclude") target = &exclusions;
    else if (arg == "--output") target = &output;
    else if (arg == "--copyright") target = &copyright;
    else if (arg == "--copyright-out") target = &copyrightOut;
    if (!target || i + 1 >= argc) return fail("usage: build_word_list --scowl DIR --exclude FILE --output FILE.pdb "
                                              "[--copyright FROM --copyright-out TO]");
    *target = argv[++i];
  }
  if (scowl.empty() || exclusions.empty() || output.empty() || copyright.empty() != copyrightOut.empty()) {
    return fail("--scowl, --exclude and --output are needed; --copyright and --copyright-out go together");
  }

  WordListBuilder builder;
  std::string error;
  if (!builder.readExclusions(exclusions, &error) || !builder.addScowlFolder(scowl, &error)) return fail(error);
  const std::string shortfall = builder.bonusShortfall();
  if (!shortfall.empty()) return fail("the word list from " + scowl + " has " + shortfall);

  WordBlockWriter blocks("en");
  for (const WordListBuilder::Word& w : builder.words()) blocks.add(w.text, w.rating, w.wordClass);
  const std::string name = databaseName(output);
  if (name.empty() || name.size() > 31) return fail("the database name '" + name + "' must have 1 to 31 characters");
  PalmDatabaseWriter database(PalmDatabaseWriter::Form::kResource, name, fourCharCode("DICT"), fourCharCode("ZvED"));
  if (!blocks.addTo(&database, &error)) return fail(error);
  if (!database.writeTo(output)) return fail("cannot write " + output);

  if (!copyright.empty()) {
    std::vector<uint8_t> notice;
    if (compat::readWholeFile(copyright, &notice) != 0) {
      return fail("cannot read the SCOWL copyright notice " + copyright + " (the Debian package scowl provides it)");
    }
    if (compat::writeFileAtomic(copyrightOut, notice.data(), notice.size()) != 0) return fail("cannot write " + copyrightOut);
  }
  std::printf("build_word_list: %zu words in %s\n", blocks.wordCount(), output.c_str());
  return 0;
}
