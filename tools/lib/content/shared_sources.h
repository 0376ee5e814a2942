// What every screen mode shares: the string tables and the sound samples.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/lib/content/resource_list.h"

namespace qmcontent {

// Adds kSTH id 0 and the kSTB blocks of every language file (one table per
// file, for all modes).
void addStrings(const std::string& contentDir, const std::vector<std::string>& files, ResourceList* out,
                std::set<std::string>* inputs);

// Adds each sound of the file, synthesised and written as its type asks
// (WAVE, kPCM or OGGV) under its id.
void addSounds(const std::string& contentDir, const std::string& file, ResourceList* out,
               std::set<std::string>* inputs);

}  // namespace qmcontent
