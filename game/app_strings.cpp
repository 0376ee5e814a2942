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
    {4005, u"ERROR|More memory required|This game requires more free memory than your handheld "
           u"currently has available. Please free some more memory and restart the game.|Exit"},
    {4006, u"ERROR|Application Error|This game suffered an internal error and must quit. If this "
           u"problem persists please contact the support team.|Exit"},
    {4007, u"ERROR|More memory required|This game requires more free heap memory than your "
           u"handheld has available. If you have any hacks installed, or an open network "
           u"connection, please disable them.|Exit"},
    {4008, u"ERROR|More memory required|This game requires more free storage memory than your "
           u"handheld has available. Please free some more memory (by deleting unwanted "
           u"applications or data) and restart the game.|Exit"},
    {4009, u"ERROR|Graphics database failed|This game failed to create or access the database "
           u"it uses to store its game graphics in. Please delete the application and "
           u"re-install it.|Exit"},
    {4010, u"ERROR|No usable graphics|This game found no graphics that fit this screen. Please "
           u"re-install the game.|Exit"},
};

}  // namespace

void AppRegisterStrings() { compat::registerStringTable(kStrings, std::size(kStrings)); }
