/*
 * Turns the state of 256 virtual keys into one set of action bits per poll. m_keyMap gives each
 * key at most one action, and m_keyStates carries what is known of each key from one poll to the
 * next. init records the keys already held and then fills the map through load, which lays the
 * stored map over the defaults; save writes the map back. Key messages mark short presses in
 * between, and poll joins states and map and hands the bits to the base class.
 */
#include "platform/zv_windows_controls_manager.h"

#include <cstdio>
#include <string>

#include "compat/key_state.h"
#include "compat/registry.h"
#include "platform/zv_registry_values.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "platform/zv_settings.h"
#include "platform/zv_system.h"

namespace {

constexpr uint8_t kUp = 0;
constexpr uint8_t kPressed = 2;
constexpr uint8_t kDown = 3;
constexpr uint8_t kHeldAtStart = 4;
constexpr uint16_t kReturn = 13;
constexpr uint16_t kActionKey = 134;
constexpr uint16_t kKeyVersion = 0;
// Bit 15: down now; bit 0: pressed since the last query.
constexpr uint16_t kDownOrPressed = 0x8001;
constexpr uint16_t kDownNow = 0x8000;

// The index is a position in this list, not an action number: position 2 is key 193, while
// applyManagerDefaults gives key 193 the action 4.
constexpr uint16_t kDefaultKeys[] = {38, 40, 193, 194, 195, 196, 13, 37, 39};

// Keys no poll looks at: mouse buttons, the Start key, the soft keys (and
// 134, which counts as Return).
bool neverPolled(int key) { return key <= 4 || key == 33 || key == 91 || key == 112 || key == 113; }
bool notRecordedAtStart(int key) { return key <= 4 || key == 33; }
bool isSmartPhone(uint16_t device) { return (device & 0xFF00) == 0x400; }
bool isPocketPC(uint16_t device) { return (device & 0xFF00) == 0x300; }

// Only the last level uses the caller's mode: load asks for an existing section, save for a
// recreated one.
ZVSaveSectionPtr openMapSection(int mode) {
  ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
  ZVSaveSectionPtr ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
  return ZVOpenSaveSection(ctl.get(), ZVWindowsControlsManager::kSectionName, mode);
}

// A registry text holding a hexadecimal number (optionally after 0x or 0X)
// up to a comma or its end; its low byte, or 0.
uint16_t partnerFromText(const std::u16string& text) {
  size_t i = 0;
  if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) i = 2;
  uint32_t value = 0;
  for (; i < text.size() && text[i] != u','; ++i) {
    const char16_t c = text[i];
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    // One character that is not a hexadecimal digit rejects the whole text, even after valid
    // digits.
    if (digit < 0) return 0;
    // Older digits shift out at the top of a long number, which does not matter since only the
    // last two count: "0x1a2,5" gives 0x1a2 and so the partner 0xa2.
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return static_cast<uint16_t>(value & 0xFF);
}

constexpr char16_t kPhoneDigits[] = u"Software\\Microsoft\\Shell\\PhoneKeyMatch\\PhoneDigits";
constexpr char16_t kKeyboardMappings[] = u"Security\\Phone\\PhoneKeyMatch\\KeyboardMappings";
constexpr size_t kPartnerTextBytes = 64;

}  // namespace

ZVWindowsControlsManager::ZVWindowsControlsManager(KeyQuery query, uint16_t deviceType)
    : m_query(query), m_deviceType(deviceType ? deviceType : ZVGetDeviceType()) {
  // The array starts out zeroed, and 0 is a real action, so "unmapped" has to be written
  // explicitly.
  m_keyMap.fill(kNoAction);
}

int16_t ZVWindowsControlsManager::query(int key) const {
  return m_query ? m_query(key) : GetAsyncKeyState(key);
}

int32_t ZVWindowsControlsManager::init(const CTLStartupConfig* config, ZVDefaultControlsFn defaults) {
  ZVControlsManager::init(config, defaults);
  m_keyMap.fill(kNoAction);
  m_keyStates.fill(kUp);
  for (int key = 0; key < 256; ++key) {
    if (notRecordedAtStart(key)) continue;
    // Only bit 15 counts here, so a key tapped and released before the start is up. A key still
    // held must not trigger its action until it has been let go.
    if (static_cast<uint16_t>(query(key)) & kDownNow) m_keyStates[static_cast<size_t>(key)] = kHeldAtStart;
  }
  m_actionBits = 0;
  m_previousActionBits = 0;
  load();
  return 0;
}

// Goes through assignKey, so keypad partners get these actions too when that flag is set. Several
// keys may share an action: on a SmartPhone both 38 and the digit 2 give action 0.
void ZVWindowsControlsManager::applyManagerDefaults() {
  const struct {
    uint16_t key;
    uint8_t action;
  } everywhere[] = {{38, 0}, {40, 1}, {37, 2}, {39, 3}, {kReturn, 8}};
  for (const auto& d : everywhere) assignKey(d.key, d.action);
  if (isPocketPC(m_deviceType)) {
    // Keys 193 to 196 get actions 4 to 7 in order.
    for (uint8_t i = 0; i < 4; ++i) assignKey(static_cast<uint16_t>(193 + i), static_cast<uint8_t>(4 + i));
  }
  if (isSmartPhone(m_deviceType)) {
    // Digit keys (48 + digit) in the keypad's layout: 2 up, 8 down, 4 left,
    // 6 right, 1, 3, 7, 9 the four further actions, 5 the action key.
    const uint8_t digits[] = {2, 8, 4, 6, 1, 3, 7, 9, 5};
    // The position in the table is the action: position 0 maps key 50, the digit 2, to action 0,
    // and position 8 maps key 53, the digit 5, to action 8.
    for (uint8_t a = 0; a < 9; ++a) assignKey(static_cast<uint16_t>('0' + digits[a]), a);
  }
}

int32_t ZVWindowsControlsManager::setDefaults() {
  m_keyMap.fill(kNoAction);
  // The callback receives this manager and can fill the freshly cleared map itself. Any answer but
  // 2 keeps just what it assigned.
  const int32_t answer = m_pDefaults ? m_pDefaults(this) : 2;
  if (answer == 2) applyManagerDefaults();
  return answer;
}

int32_t ZVWindowsControlsManager::load() {
  setDefaults();
  // Reading adds nothing to the tree: an empty section made here would be
  // written at shutdown and read back as a map without any key.
  ZVSaveSectionPtr section = openMapSection(kZVSectionOpenExisting);
  for (int key = 0; key < 256; ++key) {
    char name[8];
    std::snprintf(name, sizeof name, "K%d", key);
    // Without a stored map (the first run) every entry keeps what the
    // defaults gave it. A stored map holds every mapped key, so a key it
    // lacks is unmapped: the player's unmapping and moving of keys survive.
    uint8_t& entry = m_keyMap[static_cast<size_t>(key)];
    const uint8_t fallback = section ? kNoAction : entry;
    ZVSerializeU8(section.get(), name, &entry, fallback, kKeyVersion);
  }
  return 0;
}

int32_t ZVWindowsControlsManager::save() {
  // Recreating the section drops the entries of the previous save, so a key unmapped since then
  // does not come back at the next load.
  ZVSaveSectionPtr section = openMapSection(kZVSectionRecreate);
  if (!section) return -1;
  // ZVSerializeU8 serves both directions; this switches the section from reading to writing.
  section->setWriting(true);
  for (int key = 0; key < 256; ++key) {
    char name[8];
    std::snprintf(name, sizeof name, "K%d", key);
    uint8_t entry = m_keyMap[static_cast<size_t>(key)];
    ZVSerializeU8(section.get(), name, &entry, kNoAction, kKeyVersion);
  }
  return 0;
}

// Works in three passes: update every state from the key source, gather the action bits, then age
// the pressed keys. The bits are published once, after all keys are known, so keys sharing an
// action cannot cancel each other.
void ZVWindowsControlsManager::poll() {
  for (int key = 0; key < 256; ++key) {
    if (key == kActionKey || neverPolled(key)) continue;
    // Every polled key is queried, so that its "pressed since" bit covers
    // only the time since this poll.
    bool reported = (static_cast<uint16_t>(query(key)) & kDownOrPressed) != 0;
    // The action key's query stands first so that it runs even when Return was already reported.
    // In the other order it would be skipped, and its "pressed since" bit would carry over into
    // the next poll.
    if (key == kReturn) reported = (static_cast<uint16_t>(query(kActionKey)) & kDownOrPressed) != 0 || reported;
    uint8_t& state = m_keyStates[static_cast<size_t>(key)];
    if (state == kHeldAtStart) {
      // The key leaves the held state only when it is reported up; from the next poll on it works
      // normally.
      if (!reported) state = kUp;
    } else if (state != kPressed) {
      state = reported ? kDown : kUp;
    }
  }
  uint32_t bits = 0;
  for (int key = 0; key < 256; ++key) {
    const uint8_t state = m_keyStates[static_cast<size_t>(key)] & 0x7F;
    const uint8_t action = m_keyMap[static_cast<size_t>(key)];
    // The limit of 32 keeps the shift within the width of the bit set. Keys 38 and 13 down with
    // actions 0 and 8 give 0x101.
    if (state >= 1 && state <= 3 && action < 32) bits |= uint32_t{1} << action;
  }
  setActionBits(bits);
  // A pressed key has now been counted once. As a down key it follows the next query, so a tap
  // that is already over turns to up at the next poll.
  for (uint8_t& state : m_keyStates) {
    if (state == kPressed) state = kDown;
  }
}

uint16_t ZVWindowsControlsManager::getDefaultKey(int index) {
  if (index < 0 || index >= static_cast<int>(sizeof kDefaultKeys / sizeof kDefaultKeys[0])) return 255;
  return kDefaultKeys[index];
}

void ZVWindowsControlsManager::assignKey(uint16_t key, uint8_t action) {
  if (key > 255) return;
  m_keyMap[key] = action;
  if (!m_phoneKeypad) return;
  // The partner is looked up in the registry at every call. The assignment goes one way only: the
  // partner's own partner is not followed.
  const uint16_t partner = phoneKeypadPartner(key);
  if (partner != 0) m_keyMap[partner] = action;
}

// Unlike assignKey, this leaves the keypad partner alone. With exclusive, every key holding the
// action loses it first; otherwise the new key is added beside them. A key above 255 gives -1 with
// the map unchanged.
int32_t ZVWindowsControlsManager::assignAction(uint8_t action, uint16_t key, bool exclusive) {
  if (key > 255) return -1;
  if (exclusive) {
    for (uint8_t& entry : m_keyMap) {
      if (entry == action) entry = kNoAction;
    }
  }
  m_keyMap[key] = action;
  return 0;
}

// The lowest key code wins when several keys have the action; 0 means that none has it.
uint16_t ZVWindowsControlsManager::findKey(uint8_t action) {
  for (uint16_t key = 0; key < 256; ++key) {
    if (m_keyMap[key] == action) return key;
  }
  return 0;
}

int32_t ZVWindowsControlsManager::findKeys(uint8_t action, int32_t maximum, uint16_t* keys) {
  int32_t count = 0;
  for (uint16_t key = 0; key < 256 && count < maximum; ++key) {
    if (m_keyMap[key] != action) continue;
    // With a null array the function only counts, still stopping at maximum.
    if (keys) keys[count] = key;
    ++count;
  }
  return count;
}

uint8_t ZVWindowsControlsManager::getKeyState(uint16_t key) { return key < 256 ? m_keyStates[key] : 0; }

void ZVWindowsControlsManager::grabAllKeys() { AllKeys(TRUE); }
void ZVWindowsControlsManager::releaseAllKeys() { AllKeys(FALSE); }

void ZVWindowsControlsManager::selectProfile() { m_keyProfile = isSmartPhone(m_deviceType) ? kKeypadProfile : 4; }

void ZVWindowsControlsManager::resetKeyStates() { m_keyStates.fill(kUp); }

void ZVWindowsControlsManager::onKeyMessage(uint16_t key, uint32_t, int32_t down) {
  if (down != 1) return;
  // Only these keys are marked by messages; the others rely on the "pressed since" bit of the
  // query.
  if ((key >= 193 && key <= 196) || key == kReturn) m_keyStates[key] = kPressed;
}

// Looks in two places under different names: key 50 is "2" in the first and "32", its hexadecimal
// code, in the second. When both hold a text the second decides, even if it reads as 0.
uint16_t ZVWindowsControlsManager::phoneKeypadPartner(uint16_t key) {
  if (key > 255) return 0;
  uint16_t partner = 0;
  std::u16string text;
  const char16_t name[2] = {static_cast<char16_t>(key), 0};
  if (ZVReadRegistryText(HKEY_LOCAL_MACHINE, kPhoneDigits, name, kPartnerTextBytes, &text)) {
    partner = partnerFromText(text);
  }
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02x", unsigned{key});
  const char16_t hexName[3] = {static_cast<char16_t>(hex[0]), static_cast<char16_t>(hex[1]), 0};
  if (ZVReadRegistryText(HKEY_LOCAL_MACHINE, kKeyboardMappings, hexName, kPartnerTextBytes, &text)) {
    partner = partnerFromText(text);
  }
  return partner;
}

bool ZVWindowsControlsManager::hasPhoneKeypadMapping() {
  for (const char16_t* path : {kPhoneDigits, kKeyboardMappings}) {
    HKEY key = nullptr;
    // Being able to open the registry key is enough; its values are not looked at.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
      RegCloseKey(key);
      return true;
    }
  }
  return false;
}
