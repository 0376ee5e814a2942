#include "game/app_strings.h"

#include <iterator>

#include "compat/string_table.h"

namespace {

const compat::StringTableEntry kStrings[] = {
    {7420, u"Quillmoth"},
    {7421, u"Quillmoth"},
    {7422, u"Software\\Quillmoth\\Quillmoth"},
    // The application id: its third number is the export code's first input.
    // The message strings 4003-4021 are the platform's own table.
    {800, u"1 1 117"},
};

}  // namespace

void AppRegisterStrings() { compat::registerStringTable(kStrings, std::size(kStrings)); }
