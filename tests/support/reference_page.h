// The page the tool must make, spelled out independently of its code.
#pragma once

#include <string>

// Plain RFC 4648 Base64 with a line break after every `width` characters
// (width already a multiple of 4, 0 for none).
std::string ReferenceBase64(const std::string& bytes, int width, const std::string& lineBreak);

// The line length that a width asked for gives: the next multiple of 4 at
// or above it; 0 (no breaks) below 4 or when that multiple passes the
// largest signed 32-bit count.
int ReferenceLineWidth(int width);

// The page for a file whose path, name and type token need no escaping.
std::string ReferencePage(const std::string& path, const std::string& name,
                           const std::string& type, const std::string& bytes, int width);
