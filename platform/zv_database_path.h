// The thirteen folders in which database files are looked for, and the
// building of a database file's path.
//
// Folder indexes, searched in this order:
//   0      the registry value SaveDir of the application's key (the shell's
//          CTLState key path; on a desktop, the user's data folder when the
//          value is not set)
//   1      the program's own folder
//   2..11  the registry values SaveDir0 .. SaveDir9 (missing values are skipped)
//   12     "." (the current folder)
// Paths are UTF-8 with "/" separators.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr uint16_t kZVSearchFolderCount = 13;

// The folder that holds the program's content (folder 1, and the assets
// folder below it): by default the folder of the running executable. Tools
// and tests that lay content out elsewhere point it there.
void ZVSetContentFolder(std::string_view folder);
std::string ZVGetContentFolder();

// The folder of a search index, or nothing when that folder does not exist
// for the search (a missing registry value, an index past 12).
std::optional<std::string> ZVGetSearchFolder(uint16_t folderIndex);

// Builds folder + "/" + name (+ ".pdb" with addExtension) for a search folder.
// With createFolders the folder and its parents are made first (failures are
// ignored). When the folder holds a file whose name differs only in case
// (database names compare without case), that file's path is given instead. Returns false when the folder does not exist for the search or the
// name cannot be a file name of its own (empty, "." or "..", or holding "/",
// "\" or a zero character).
bool ZVBuildDatabasePath(std::string* out, std::u16string_view name, bool addExtension,
                         uint16_t folderIndex, bool createFolders);

// The path of the file named fileName in folder, matching its name without
// regard to the case of Latin-1 letters when no file of exactly that name exists (database
// names compare without case, as on the handheld's file system). Returns the
// exact path when nothing matches.
std::string ZVFindFileIgnoringCase(const std::string& folder, const std::string& fileName);

// Whether a file name ends with ".pdb" in any case.
bool ZVHasDatabaseExtension(std::string_view fileName);
