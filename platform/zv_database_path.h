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

#include "platform/zv_database_file.h"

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

// The first database file of that name (any name with anyName), creator and
// type in the search folders, in folder order: its path and header, or false.
bool ZVFindDatabaseFile(std::u16string_view name, uint32_t creator, uint32_t type, bool anyName,
                        std::string* path, ZVDatabaseHeader* header);

// A new header for a database of that name, form, type and creator (version
// 1); false when the name cannot be stored.
bool ZVNewDatabaseHeader(std::u16string_view name, ZVDatabaseFile::Form form, uint32_t type,
                         uint32_t creator, ZVDatabaseHeader* header);

// The path a new database of that name gets: the save folder, else the
// current folder (the folders are made when missing); false when neither works.
bool ZVNewDatabasePath(std::u16string_view name, std::string* path);

// Writes an empty database of that header and form at path: 0 or -1.
int ZVWriteEmptyDatabase(const std::string& path, const ZVDatabaseHeader& header,
                         ZVDatabaseFile::Form form);

// Whether a file name ends with ".pdb" in any case.
bool ZVHasDatabaseExtension(std::string_view fileName);
