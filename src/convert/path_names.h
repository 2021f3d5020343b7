// Pieces of a path: extension, image type token and file name. Each returns a
// static buffer, as long as the piece, that the next call of the same kind
// overwrites (GetFileExtension and GetImageType share theirs). Pieces are
// never cut: a name keeps its every character and its extension. The buffer
// grows to fit; when no memory is left for it, a piece is null.
#pragma once

// From the last dot to the end, e.g. ".jpg"; a backslash stops the search
// where it separates names (Windows), and '/' does not. A path ending in '*'
// without one gives ".*". Null only without memory.
char* GetFileExtension(const char* path);
// The extension without its leading dots; null for a null or empty path,
// and without memory.
char* GetImageType(const char* path);
// What follows the last backslash (where it separates names), else the last
// '/', else the whole path; empty for "." and "..".
char* GetFileName(const char* path);
// The token that follows "image/" in the page for a file of `type` (as
// GetImageType gives it): the image type table's page token where it has
// one ("svg+xml" for SVG, whose registered type browsers insist on); any
// other type as it is, "jpg" included, since pages written before rely on
// those bytes. Null stays null.
const char* ImageTypeToken(const char* type);
