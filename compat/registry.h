// The registry: a small key=value file, $XDG_CONFIG_HOME/Quillmoth/registry,
// read on first use and rewritten (atomically) after every change.
//
// Only the calls and value types the program uses exist: string (REG_SZ, wide
// text) and 32-bit number (REG_DWORD) values under keys named by paths.
#pragma once

#include <string>

#include "compat/win32_types.h"

struct CompatRegistryKey;
using HKEY = CompatRegistryKey*;

HKEY compatRootKey(int which);
#define HKEY_CLASSES_ROOT (compatRootKey(0))
#define HKEY_CURRENT_USER (compatRootKey(1))
#define HKEY_LOCAL_MACHINE (compatRootKey(2))

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegOpenKeyExW(HKEY parent, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result);
LONG RegCreateKeyExW(HKEY parent, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                     DWORD access, void* security, HKEY* result, DWORD* disposition);
// For REG_SZ, data holds UTF-16 text with its terminator and *size counts bytes.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
LONG RegCloseKey(HKEY key);

namespace compat {
// Forgets what was read, so the next call reads the file again (tests that
// change XDG_CONFIG_HOME call it).
void registryReload();
// The file behind the registry.
std::string registryPath();
}  // namespace compat
