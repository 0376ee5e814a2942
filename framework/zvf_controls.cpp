/*
 * Places a replaceable controls manager behind a framework service. start installs and initialises
 * a manager, stop shuts it down and deletes it, and key messages, assignments and state queries in
 * between are passed on to it. Without a manager these calls do nothing or return 0. Reserved keys
 * are filtered out here before the manager sees an assignment or a state query. Key names for
 * display come from string resources, from the character itself or from the key number.
 */
#include "framework/zvf_controls.h"

#include <cstdio>
#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_resource_manager.h"
#include "platform/ctl_state.h"
#include "platform/zv_system.h"
#include "platform/zv_windows_controls_manager.h"

namespace {

constexpr const char* kSource = "zvf_controls";
// The string shown for an action that has no key.
constexpr uint16_t kNoKeyString = 25;

// The string that names a key, or 0 for a key named otherwise.
uint16_t nameString(uint16_t key) {
  switch (key) {
    case 38: return 10;
    case 40: return 11;
    case 37: return 12;
    case 39: return 13;
    case 13:
    case 134: return 14;
    // Six consecutive keys map to strings 15 to 20; key 195, for example, gives 17.
    case 193: case 194: case 195: case 196: case 197: case 198: return static_cast<uint16_t>(15 + key - 193);
    case 114: return 21;
    case 115: return 22;
    case 117: return 23;
    case 118: return 24;
    default: return 0;
  }
}

bool isDigitOrLetter(uint16_t key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

// Appends text to buffer, which holds `used` characters, keeping room for
// the terminator.
void append(char16_t* buffer, size_t capacity, size_t* used, const std::u16string& text) {
  for (char16_t c : text) {
    // The extra one reserves the terminator's place: with capacity 4 and 2 used, one more
    // character fits and the zero goes to index 3. Longer text is cut.
    if (*used + 1 >= capacity) break;
    buffer[(*used)++] = c;
  }
  buffer[*used] = 0;
}

}  // namespace

CZVFControls::CZVFControls(CZVFObject* owner) {
  setOwner(owner);
  setTypeId(kZVFKindControls, this);
}

CZVFControls::~CZVFControls() { stop(); }

int32_t CZVFControls::start(uint8_t flag, std::unique_ptr<ZVWindowsControlsManager> manager) {
  // A second start saves the running manager's map before it goes.
  stop();
  // A flag of 0 still installs the manager, but getKeyState then reports 0 for every key.
  m_started = flag;
  if (!manager) manager.reset(new (std::nothrow) ZVWindowsControlsManager());
  if (!manager) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  m_pManager = std::move(manager);
  const auto* app = static_cast<const CZVFApplication*>(findOwner(kZVFKindApplication));
  const int32_t status = m_pManager->init(&g_ctlConfig, app ? app->defaultControls() : nullptr);
  // The manager stays installed after a failed init, so stop and the destructor still reach it.
  if (status < 0) return status;
  // Compares the high byte only, so types 0x0300 to 0x03FF all match.
  if ((m_pManager->deviceType() >> 8) == 3) m_pManager->grabAllKeys();
  return 0;
}

int32_t CZVFControls::stop(uint32_t) {
  if (m_pManager) {
    m_pManager->stop();
    m_pManager.reset();
  }
  return 0;
}

void CZVFControls::clearKeyStates() {
  if (m_pManager) m_pManager->resetKeyStates();
}

void CZVFControls::onKeyMessage(uint16_t key, uint32_t lParam, int32_t down) {
  if (m_pManager) m_pManager->onKeyMessage(key, lParam, down);
}

bool CZVFControls::isReservedKey(uint16_t key) {
  switch (key) {
    case 115: case 131: case 132: case 145: case 176: case 177: case 179:
      return true;
    default:
      return false;
  }
}

int32_t CZVFControls::assignAction(uint8_t action, uint16_t key, bool exclusive) {
  // Tested first, so without a manager even a reserved key gives 0 rather than 2.
  if (!m_pManager) return 0;
  if (isReservedKey(key)) return 2;
  return m_pManager->assignAction(action, key, exclusive);
}

uint8_t CZVFControls::getKeyState(uint16_t key) const {
  if (!m_started || isReservedKey(key) || !m_pManager) return 0;
  return m_pManager->getKeyState(key);
}

std::u16string CZVFControls::keyName(uint16_t key) const {
  // Must come before the letter test: 114, 115, 117 and 118 are also the codes of lower-case
  // letters, and here the string wins.
  if (const uint16_t id = nameString(key)) {
    const auto* app = static_cast<const CZVFApplication*>(findOwner(kZVFKindApplication));
    // Zero-filled, so the name is empty when there is no application or resource manager.
    char16_t text[kNameLength + 1] = {};
    if (app && app->resources()) app->resources()->getString(id, text, kNameLength + 1);
    return text;
  }
  if (isDigitOrLetter(key)) return std::u16string(1, static_cast<char16_t>(key));
  char text[16];
  // Key 200 becomes "Btn 200"; the longest result, "Btn 65535", fits easily.
  std::snprintf(text, sizeof text, "Btn %u", unsigned{key});
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

char16_t* CZVFControls::getActionKeyNames(char16_t* buffer, size_t capacity, uint8_t action) const {
  if (!buffer || capacity == 0) return buffer;
  buffer[0] = 0;
  if (!m_pManager) return buffer;
  uint16_t keys[kNamedKeys] = {};
  const int32_t count = m_pManager->findKeys(action, kNamedKeys, keys);
  size_t used = 0;
  if (count <= 0) {
    const auto* app = static_cast<const CZVFApplication*>(findOwner(kZVFKindApplication));
    // getString takes a 16-bit capacity, so a larger one is held to 65535 instead of wrapping to a
    // small number.
    if (app && app->resources()) app->resources()->getString(kNoKeyString, buffer, static_cast<uint16_t>(
                                                                 capacity > 0xFFFF ? 0xFFFF : capacity));
    // Guarantees an end inside the buffer whatever was written.
    buffer[capacity - 1] = 0;
    return buffer;
  }
  // Walks backwards, so the key found last is named first: found keys A and B give "B/A".
  for (int32_t i = count - 1; i >= 0; --i) {
    if (i != count - 1) append(buffer, capacity, &used, u"/");
    append(buffer, capacity, &used, keyName(keys[i]));
  }
  return buffer;
}
