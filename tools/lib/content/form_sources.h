// Form descriptions (kFRM) authored as JSON, one file per form: the header,
// the full-screen core's frame record, and the gadgets by type with named
// fields. Values are written as given: string ids, blob ids, font ids and
// layout indexes are numbers, colours "#rrggbb".
#pragma once

#include <set>
#include <string>

#include "tools/lib/content/resource_list.h"

namespace qmcontent {

void addForm(const std::string& contentDir, const std::string& file, ResourceList* out, std::set<std::string>* inputs);

// A menu description (kMNU), one file per menu: its id, kind (0 quick menu,
// 1 menu bar, 2 pop-up, 3 button bar, 4 full-screen pop-up), placement flags
// and the kind's record as a list of typed big-endian values
// ({"u8": n}, {"u16": n}, {"u32": n}, {"rgb": "#rrggbb"}), each with an
// optional "name" saying what it is.
void addMenu(const std::string& contentDir, const std::string& file, ResourceList* out, std::set<std::string>* inputs);

}  // namespace qmcontent
