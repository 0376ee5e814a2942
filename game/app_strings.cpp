#include "game/app_strings.h"

#include <iterator>

#include "compat/string_table.h"

namespace {

const compat::StringTableEntry kStrings[] = {
    {7420, u"Quillmoth"},
    {7421, u"Quillmoth"},
    {7422, u"Software\\Quillmoth\\Quillmoth"},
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
