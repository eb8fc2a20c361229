// UNINSTALL without its dialog: the shortcuts, the installed files and the product key.
#pragma once

#include <string>
#include <vector>

// The three shortcut files of the Start-menu folder, in the order they are made.
extern const char* const kShortcutNames[3];

// Programs + "\" + vendor + "\" + product + "\", or empty when the shell folder is unknown.
std::string StartMenuFolder();

// Removes the shortcuts and their folder, the files the install recorded (never a whole tree
// named by "Path"), and the product key. Every step is attempted. Returns what could not be
// removed, Windows-form paths.
std::vector<std::string> RunUninstall();

// "アンインストールが完了しました", followed by what could not be removed when anything.
std::string UninstallMessage(const std::vector<std::string>& left);
