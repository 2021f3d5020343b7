// The README's and the manual page's lists of image types against the table
// of image types. Each list is marked by a comment line before it,
//   <!-- type list: CHECKS -->     in the README,
//   .\" type list: CHECKS          in the manual page,
// and runs to the next blank line, paragraph or list item (or the next
// marker). CHECKS, joined by " + ", are among:
//   names                          every type's name
//   names and media types, accepted ones before the first ";"
//   names, accepted ones before the first ";"
//                                  the types converted without /FORCE before
//                                  that character, the others after it
//   accepted extensions            every extension converted without /FORCE,
//                                  and no other type's
//   page tokens                    every type with a page token by its
//                                  extension and its media type, and no
//                                  other type's extension
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "convert/image_types.h"

namespace {

struct TypeList {
    std::string where;   // file and line of the marker
    std::string checks;
    std::string text;
};

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// `word` in `text` before `end`, not inside a longer word.
bool Holds(const std::string& text, const std::string& word, std::size_t end = std::string::npos) {
    const std::string part = text.substr(0, end);
    for (std::size_t at = part.find(word); at != std::string::npos; at = part.find(word, at + 1)) {
        const bool startsWord = at == 0 || !IsWordByte(word[0]) || !IsWordByte(part[at - 1]);
        const std::size_t after = at + word.size();
        if (startsWord && (after == part.size() || !IsWordByte(part[after]))) return true;
    }
    return false;
}

bool EndsList(const std::string& line, bool manual) {
    if (line.empty() || line.find("type list:") != std::string::npos) return true;
    if (!manual) return false;
    for (const char* macro : {".Pp", ".It", ".Sh", ".Ss", ".El"}) {
        if (line.rfind(macro, 0) == 0) return true;
    }
    return false;
}

std::vector<TypeList> ReadTypeLists(const std::string& name, bool manual) {
    std::ifstream file(std::string(PIXSLING_SOURCE_DIR) + "/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    const std::string start = manual ? ".\\\" type list: " : "<!-- type list: ";
    std::vector<TypeList> lists;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (lines[l].rfind(start, 0) != 0) continue;
        TypeList list{name + ":" + std::to_string(l + 1), lines[l].substr(start.size()), ""};
        if (!manual) list.checks = list.checks.substr(0, list.checks.rfind(" -->"));
        for (std::size_t m = l + 1; m < lines.size() && !EndsList(lines[m], manual); ++m) {
            list.text += lines[m] + "\n";
        }
        lists.push_back(list);
    }
    return lists;
}

using Split = std::function<bool(const ImageType&)>;

// The rows for which `first` holds are named before `boundary`, the others
// after it and not before it.
void ExpectSplit(const TypeList& list, const Split& first, char boundary, bool mediaTypes) {
    const std::size_t end = list.text.find(boundary);
    ASSERT_NE(end, std::string::npos) << list.where << ": no '" << boundary << "'";
    const std::string after = list.text.substr(end);
    for (std::size_t i = 0; i < kImageTypeCount; ++i) {
        const ImageType& type = kImageTypes[i];
        std::vector<std::string> words{type.name};
        if (mediaTypes) words.push_back(type.mediaType);
        for (const std::string& word : words) {
            if (first(type)) {
                EXPECT_TRUE(Holds(list.text, word, end)) << list.where << ": " << word << " before it";
            } else {
                EXPECT_FALSE(Holds(list.text, word, end)) << list.where << ": " << word << " too early";
                EXPECT_TRUE(Holds(after, word)) << list.where << ": " << word << " after it";
            }
        }
    }
}

// Each row's extensions are named where `named` holds for it, and only there.
void ExpectExtensions(const TypeList& list, const Split& named) {
    for (std::size_t i = 0; i < kImageTypeCount; ++i) {
        for (const char* extension : kImageTypes[i].extensions) {
            if (extension == nullptr) continue;
            EXPECT_EQ(Holds(list.text, extension), named(kImageTypes[i])) << list.where << ": " << extension;
        }
    }
}

// Runs one check of a list; false for a check this test does not know.
bool Check(const TypeList& list, const std::string& check) {
    const Split accepted = [](const ImageType& type) { return type.accepted; };
    const Split token = [](const ImageType& type) { return type.pageToken != nullptr; };
    if (check == "names") {
        for (std::size_t i = 0; i < kImageTypeCount; ++i) {
            EXPECT_TRUE(Holds(list.text, kImageTypes[i].name)) << list.where << ": " << kImageTypes[i].name;
        }
    } else if (check == "names and media types, accepted ones before the first \";\"") {
        ExpectSplit(list, accepted, ';', true);
    } else if (check == "names, accepted ones before the first \";\"") {
        ExpectSplit(list, accepted, ';', false);
    } else if (check == "accepted extensions") {
        ExpectExtensions(list, accepted);
    } else if (check == "page tokens") {
        ExpectExtensions(list, token);
        for (std::size_t i = 0; i < kImageTypeCount; ++i) {
            if (kImageTypes[i].pageToken == nullptr) continue;
            const std::string type = std::string("image/") + kImageTypes[i].pageToken;
            EXPECT_TRUE(Holds(list.text, type)) << list.where << ": " << type;
        }
    } else {
        return false;
    }
    return true;
}

void ExpectListsOfEveryType(const std::string& name, bool manual) {
    const std::vector<TypeList> lists = ReadTypeLists(name, manual);
    std::set<std::string> done;
    for (const TypeList& list : lists) {
        std::size_t at = 0;
        for (;;) {
            const std::size_t next = list.checks.find(" + ", at);
            const std::string check = list.checks.substr(at, next - at);
            EXPECT_TRUE(Check(list, check)) << list.where << ": no such check: " << check;
            done.insert(check);
            if (next == std::string::npos) break;
            at = next + 3;
        }
    }
    // The lists each document must keep: every name, which types pass
    // without /FORCE, by name and by extension, and what a page names
    // otherwise than by its extension.
    const std::vector<std::vector<std::string>> kept = {
        {"names"},
        {"names, accepted ones before the first \";\"",
         "names and media types, accepted ones before the first \";\""},
        {"accepted extensions"},
        {"page tokens"},
    };
    for (const std::vector<std::string>& alternatives : kept) {
        bool found = false;
        for (const std::string& check : alternatives) found = found || done.count(check) != 0;
        EXPECT_TRUE(found) << name << " has no list of " << alternatives[0];
    }
}

}  // namespace

TEST(TypeLists, TheReadmeNamesEveryType) { ExpectListsOfEveryType("README.md", false); }

TEST(TypeLists, TheManualPageNamesEveryType) { ExpectListsOfEveryType("doc/pixsling.1", true); }
