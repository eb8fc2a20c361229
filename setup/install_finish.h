// What the progress dialog does once the script is done: registry values, the manifest of
// what was made, the three shortcuts, and the completion message.
#pragma once

#include <string>
#include <vector>

class CInstallScript;

// config.txt's pairs under the product key, "%path" replaced by the install folder. The first
// failure shows "レジストリの登録に失敗しました" with code 0x10 and returns false.
bool WriteRegistryValues();
// What `script` made, and the folders made for the install folder, as the product key's
// manifest (so uninstall removes only these).
bool WriteInstallManifest(const CInstallScript& script);
// The Start-menu folder and the three shortcuts (not reported when they fail).
void WriteShortcuts();
// "イントールが完了しました", followed by the files that could not be installed when any.
std::string CompletionMessage(const std::vector<std::string>& failures);
