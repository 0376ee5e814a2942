#include "game/app_strings.h"

#include <iterator>

#include "compat/string_table.h"

namespace {

const compat::StringTableEntry kStrings[] = {
    {7420, u"Quillmoth"},
    {7421, u"Quillmoth"},
    {7422, u"Software\\Quillmoth\\Quillmoth"},
    // The default rows of the two high-score tables (turn mode, timed mode):
    // the count, then a name and a score a line.
    {900, u"6\nPlayer 1,5000\nPlayer 2,4500\nPlayer 3,4000\nPlayer 4,3500\nPlayer 5,3000\nPlayer 6,2500\n"},
    {901, u"6\nPlayer 1,5000\nPlayer 2,4500\nPlayer 3,4000\nPlayer 4,3500\nPlayer 5,3000\nPlayer 6,2500\n"},
    // The application id: its third number is the export code's first input.
    // The message strings 4003-4021 are the platform's own table.
    {800, u"1 1 117"},
};

}  // namespace

void AppRegisterStrings() { compat::registerStringTable(kStrings, std::size(kStrings)); }
