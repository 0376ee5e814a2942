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

}  // namespace qmcontent
