#include "platform/platform.h"

// Names are bytes on POSIX: the page carries them as they are.
std::string PlatformHtmlName(const char* text) { return text; }
