// Text escaped for each place an image is written to: a URI, a Markdown
// image's description, a CSS class name. The HTML forms escape with
// EscapeHtml (text_ops.h).
#pragma once

#include <string>

// Percent-encodes every byte but letters, digits and "-._~+/": a type token
// from a file's name, in a form that a URI, a CSS string and a Markdown
// destination all hold as it is ("p&g" becomes "p%26g", "Жpg" its UTF-8
// bytes encoded).
std::string PercentEncodeToken(const std::string& text);

// Text for a Markdown image description: every ASCII punctuation character
// backslash-escaped, and control characters (line breaks included, which
// could end the paragraph) as numeric character references.
std::string EscapeMarkdownText(const std::string& text);

// The text as a CSS identifier, escaped as CSSOM serialises one: a leading
// digit, a lone "-", control characters and punctuation escaped, bytes of
// non-ASCII characters kept. Empty text stays empty.
std::string CssIdentifier(const std::string& text);
