#pragma once

#include <string>

// Creating a key file: the one place of the signing tool that calls the system for it.

enum class KeyFileReach { OwnerOnly, Everyone };

// Writes text to a new file at path, never over an existing one, readable as reach says
// from the moment it exists. False when the file is there already or cannot be written.
bool createKeyFile(const std::string& path, const std::string& text, KeyFileReach reach);
