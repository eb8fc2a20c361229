// The installer's registry helpers (HKEY_CURRENT_USER): its installed state is the product key
// "Software\" + vendor + "\" + product, holding config.txt's registry values.
#pragma once

#include <string>

#include "platform/winreg.h"

extern const char* const kShellFoldersKey;  // holds the Start menu's "Programs" folder

// "Software\" + vendor + "\" + product of the current settings.
std::string ProductKey();

bool RegistryKeyExists(HKEY root, const std::string& path);
void DeleteRegistryKey(HKEY root, const std::string& path);
// The value as text, or empty when the key or the value cannot be read (also a value that does
// not fit the 1024-byte buffer).
std::string ReadRegistryString(HKEY root, const std::string& path, const std::string& name);
// The same without the size limit (the install manifest).
std::string ReadRegistryText(HKEY root, const std::string& path, const std::string& name);
// REG_SZ with its terminating zero; the key is made when it cannot be opened.
bool WriteRegistryString(HKEY root, const std::string& path, const std::string& name, const std::string& value);
