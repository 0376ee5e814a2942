/*
 * Holds a constant table that pairs string ids with message texts and hands it out as a span. Each
 * text has the four bar-separated fields that ZVParseMessageString expects, so an added entry
 * needs its three bars, and its title and text must not contain one.
 */
#include "platform/zv_message_strings.h"

namespace {

// Entries 4003 and 4008 share this text. It has to stay a macro of u-prefixed literals, since the
// compiler joins adjacent literals into one string and could not do so with a variable.
#define QM_STORAGE_TEXT                                                                      \
  u"This game requires more free storage memory than your handheld has available. Please " \
  u"free some more memory (by deleting unwanted applications or data) and restart the game."

// "Exit" is not a button word the parser knows, so those entries get the default single OK button.
const ZVStringEntry kMessages[] = {
    {4003, u"ERROR|More memory required|" QM_STORAGE_TEXT u"|Exit"},
    {4005, u"ERROR|More memory required|This game requires more free memory than your handheld "
           u"currently has available. Please free some more memory and restart the game.|Exit"},
    {4006, u"ERROR|Application Error|This game suffered an internal error and must quit. If "
           u"this problem persists please contact the support team.|Exit"},
    {4007, u"ERROR|More memory required|This game requires more free heap memory than your "
           u"handheld has available. If you have any hacks installed, or an open network "
           u"connection, please disable them.|Exit"},
    {4008, u"ERROR|More memory required|" QM_STORAGE_TEXT u"|Exit"},
    {4009, u"ERROR|Graphics database failed|This game failed to create or access the database "
           u"it uses to store its game graphics in. Please delete the application and "
           u"re-install it.|Exit"},
    {4010, u"ERROR|Graphics not supported|This game found no graphics that suit this screen. "
           u"Please delete the application and re-install it.|Exit"},
    {4017, u"INFORMATION|Export High Scores|You can only submit high scores that are better "
           u"than those that are built in!|OK"},
    {4021, u"CONFIRMATION|Button assigned|This button is assigned to another control. Do you "
           u"wish to re-assign this button to selected control?|YesNo"},
};

#undef QM_STORAGE_TEXT

}  // namespace

// The span takes its length from the array and points at static storage, so it stays valid for the
// whole run.
std::span<const ZVStringEntry> ZVPlatformMessageStrings() { return kMessages; }
