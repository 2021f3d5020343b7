// Input and output files through the Windows back end, on names that the
// ANSI calls cannot reach: long paths, Unicode names, hidden files, devices;
// output files carried out as the output policy decides.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/output_policy.h"
#include "app/page_output.h"
#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace {

std::wstring LongForm(const std::wstring& full) { return L"\\\\?\\" + full; }

void PutFile(const std::wstring& full, const std::string& bytes) {
    const HANDLE file = CreateFileW(LongForm(full).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

std::string FileBytes(const std::wstring& full) {
    const HANDLE file = CreateFileW(LongForm(full).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

std::vector<std::wstring> Names(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(LongForm(folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::wstring& full) {
    for (const std::wstring& name : Names(full)) {
        const std::wstring inner = full + L"\\" + name;
        const DWORD attributes = GetFileAttributesW(LongForm(inner).c_str());
        SetFileAttributesW(LongForm(inner).c_str(), FILE_ATTRIBUTE_NORMAL);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveTree(inner);
        } else {
            DeleteFileW(LongForm(inner).c_str());
        }
    }
    RemoveDirectoryW(LongForm(full).c_str());
}

// Opens the page's output as the program does, with "/Y" or without.
OutputStatus OpenPage(const std::wstring& target, std::size_t size, bool overwrite,
                      PageOutput* output) {
    return OpenPageOutput(Utf8FromWide(target).c_str(), overwrite, size, output).status;
}

OutputStatus WritePage(const std::wstring& target, const std::string& page, bool overwrite = true) {
    PageOutput output;
    const OutputStatus opened = OpenPage(target, page.size(), overwrite, &output);
    if (opened != OutputStatus::Done) return opened;
    if (!PlatformWriteOutput(output.file, page.data(), page.size()).ok) {
        AbandonPageOutput(&output);
        return OutputStatus::Failed;
    }
    return FinishPageOutput(&output).status;
}

// The kind a look-up gives `path`, and its error when unknown.
PlatformTargetKind KindOf(const std::wstring& path, unsigned long* error = nullptr) {
    PlatformTarget* target = nullptr;
    if (!PlatformExamineTarget(Utf8FromWide(path).c_str(), MayFollowLink, &target).ok) return PlatformTargetKind::Unknown;
    const PlatformTargetKind kind = PlatformKindOfTarget(target);
    if (error != nullptr) *error = PlatformTargetError(target);
    PlatformReleaseTarget(target);
    return kind;
}

// A fresh folder in the system's temporary folder, with sub-folders deep
// enough for paths past MAX_PATH.
class WindowsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        root_ = std::wstring(temp) + L"pxt" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount64());
        ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    }
    void TearDown() override { RemoveTree(root_); }

    std::wstring At(const std::wstring& name) const { return root_ + L"\\" + name; }
    // A folder whose own path is longer than MAX_PATH.
    std::wstring DeepFolder() const {
        std::wstring folder = root_;
        for (const wchar_t part : {L'a', L'b'}) {
            folder += L"\\" + std::wstring(150, part);
            EXPECT_TRUE(CreateDirectoryW(LongForm(folder).c_str(), nullptr));
        }
        EXPECT_GT(folder.size(), static_cast<std::size_t>(MAX_PATH));
        return folder;
    }

    std::wstring root_;
};

TEST_F(WindowsFiles, InputsByUnicodeNameAndLongPath) {
    const std::wstring names[] = {At(L"\x0416\x0443\x043A.jpg"), At(L"\xD83D\xDC1B.png"),
                                  DeepFolder() + L"\\" + std::wstring(40, L'l') + L".gif"};
    for (const std::wstring& path : names) {
        PutFile(path, "GIF89a bytes");
        const std::string utf8 = Utf8FromWide(path);
        const PlatformEntry entry = PlatformFindEntry(utf8.c_str());
        EXPECT_TRUE(entry.found && !entry.isDirectory && entry.size == 12) << utf8;
        PlatformInputFile* file = nullptr;
        ASSERT_TRUE(PlatformOpenInput(utf8.c_str(), &file).ok) << utf8;
        PlatformFileStamp stamp{};
        EXPECT_TRUE(PlatformStampInput(file, &stamp).ok);
        EXPECT_EQ(stamp.size, 12u);
        char bytes[32] = {};
        std::size_t got = 0;
        EXPECT_TRUE(PlatformReadInput(file, bytes, sizeof bytes, &got).ok);
        EXPECT_EQ(got, 12u);
        EXPECT_TRUE(PlatformReadInput(file, bytes, sizeof bytes, &got).ok);
        EXPECT_EQ(got, 0u);
        PlatformCloseInput(file);
        EXPECT_EQ(std::string(bytes), "GIF89a bytes");
    }
    PlatformInputFile* missing = nullptr;
    const PlatformResult opened = PlatformOpenInput(Utf8FromWide(At(L"missing.jpg")).c_str(), &missing);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.error, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
}

// The stamp is the open file's: a write through another handle, or a new
// write time at the same size, shows in it.
TEST_F(WindowsFiles, AnInputsStampFollowsItsOpenFile) {
    PutFile(At(L"in.jpg"), "GIF89a");
    PlatformInputFile* file = nullptr;
    ASSERT_TRUE(PlatformOpenInput(Utf8FromWide(At(L"in.jpg")).c_str(), &file).ok);
    PlatformFileStamp before{};
    ASSERT_TRUE(PlatformStampInput(file, &before).ok);
    const HANDLE writer = CreateFileW(At(L"in.jpg").c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    FILETIME written{};
    ASSERT_TRUE(GetFileTime(writer, nullptr, nullptr, &written));
    written.dwLowDateTime ^= 0x01000000;  // about 1.7 s away
    ASSERT_TRUE(SetFileTime(writer, nullptr, nullptr, &written));
    PlatformFileStamp retimed{};
    ASSERT_TRUE(PlatformStampInput(file, &retimed).ok);
    EXPECT_EQ(retimed.size, before.size);
    EXPECT_NE(retimed.modified, before.modified);
    DWORD count = 0;
    SetFilePointer(writer, 0, nullptr, FILE_END);
    ASSERT_TRUE(WriteFile(writer, "more", 4, &count, nullptr));
    CloseHandle(writer);
    PlatformFileStamp grown{};
    ASSERT_TRUE(PlatformStampInput(file, &grown).ok);
    EXPECT_EQ(grown.size, 10u);
    PlatformCloseInput(file);
}

TEST_F(WindowsFiles, WildcardsOnlyWhereTyped) {
    PutFile(At(L"\x0416\x0443\x043A.jpg"), "x");
    EXPECT_TRUE(PlatformFindEntry(Utf8FromWide(At(L"\x0416*.jpg")).c_str()).found);
    EXPECT_FALSE(PlatformFindEntry(Utf8FromWide(At(L"\x0416\x0443\x0443.jpg")).c_str()).found);
    EXPECT_TRUE(PlatformFindEntry(Utf8FromWide(At(L"???.jpg")).c_str()).found);
    EXPECT_TRUE(PlatformFindEntry(Utf8FromWide(root_).c_str()).isDirectory);
}

// Each target, new or replaced, at a short or a long path: the page whole,
// and nothing else left in the folder.
TEST_F(WindowsFiles, PagesReplaceTheirTargetsWhole) {
    const std::wstring deep = DeepFolder();
    struct Target {
        std::wstring folder;
        std::wstring name;
        bool exists;
    };
    const Target targets[] = {
        {root_, L"new.htm", false},
        {root_, L"old.htm", true},
        {root_, L"\x0416\x0443\x043A \xD83D\xDC1B.htm", true},
        {root_, std::wstring(246, L'q') + L".htm", true},  // a 250-character name
        {deep, L"new.htm", false},
        {deep, L"old.htm", true},
    };
    for (const Target& target : targets) {
        const std::wstring path = target.folder + L"\\" + target.name;
        if (target.exists) PutFile(path, "keep me");
        EXPECT_EQ(WritePage(path, "<html>page</html>\r\n"), OutputStatus::Done) << Utf8FromWide(path);
        EXPECT_EQ(FileBytes(path), "<html>page</html>\r\n") << Utf8FromWide(path);
        const std::vector<std::wstring> names = Names(target.folder);
        EXPECT_EQ(std::count(names.begin(), names.end(), target.name), 1);
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::wstring& name) { return name[0] == L'.'; }),
                  0);
    }
    EXPECT_EQ(Names(deep), (std::vector<std::wstring>{L"new.htm", L"old.htm"}));
}

// The temporary file is named ".pxs" and 8 hex digits, whatever the target.
TEST_F(WindowsFiles, TheTemporaryNameIsShortAndFixed) {
    const std::wstring target = At(std::wstring(250, L't'));
    PutFile(target, "keep me");
    PageOutput output;
    ASSERT_EQ(OpenPage(target, 4, true, &output), OutputStatus::Done);
    ASSERT_TRUE(PlatformWriteOutput(output.file, "page", 4).ok);
    const std::vector<std::wstring> during = Names(root_);
    ASSERT_EQ(during.size(), 2u);
    const std::wstring temporary = during[0] == target.substr(root_.size() + 1) ? during[1] : during[0];
    EXPECT_EQ(temporary.size(), 12u);
    EXPECT_EQ(temporary.substr(0, 4), L".pxs");
    EXPECT_EQ(temporary.find_first_not_of(L"0123456789abcdef", 4), std::wstring::npos);
    AbandonPageOutput(&output);
    EXPECT_EQ(Names(root_).size(), 1u);
    EXPECT_EQ(FileBytes(target), "keep me");
}

// The old file gone while its page was written: the page takes the free
// name as a new file would, and no temporary file stays.
TEST_F(WindowsFiles, APageWhoseOldFileWentTakesTheFreeName) {
    const std::wstring target = At(L"gone.htm");
    PutFile(target, "keep me");
    PageOutput output;
    ASSERT_EQ(OpenPage(target, 4, true, &output), OutputStatus::Done);
    ASSERT_TRUE(PlatformWriteOutput(output.file, "page", 4).ok);
    ASSERT_TRUE(DeleteFileW(target.c_str()));
    EXPECT_EQ(FinishPageOutput(&output).status, OutputStatus::Done);
    EXPECT_EQ(FileBytes(target), "page");
    const std::vector<std::wstring> names = Names(root_);
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::wstring& name) { return name[0] == L'.'; }),
              0);
}

TEST_F(WindowsFiles, HiddenAndSystemAttributesAreKept) {
    const std::wstring target = At(L"hidden.htm");
    PutFile(target, "keep me");
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), kept));
    ASSERT_EQ(WritePage(target, "page"), OutputStatus::Done);
    EXPECT_EQ(FileBytes(target), "page");
    EXPECT_EQ(GetFileAttributesW(target.c_str()) & kept, kept);
}

// A device name is an existing entry however it is spelt: it needs "/Y",
// and then takes the page directly. A serial port that cannot be opened
// is unknown, never missing.
TEST_F(WindowsFiles, DevicesExistAndAreWrittenDirectly) {
    wchar_t previous[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));
    for (const wchar_t* device : {L"NUL", L"nul", L"NUL.htm", L"\\\\.\\NUL"}) {
        SCOPED_TRACE(Utf8FromWide(device));
        EXPECT_EQ(KindOf(device), PlatformTargetKind::Device);
        EXPECT_EQ(WritePage(device, "page", false), OutputStatus::Exists);
        EXPECT_EQ(WritePage(device, "page", true), OutputStatus::Done);
    }
    for (const wchar_t* port : {L"COM1", L"COM1.png", L"\\\\.\\COM1"}) {
        const PlatformTargetKind kind = KindOf(port);
        EXPECT_TRUE(kind == PlatformTargetKind::Device || kind == PlatformTargetKind::Unknown)
            << Utf8FromWide(port);
    }
    EXPECT_TRUE(Names(root_).empty());
    SetCurrentDirectoryW(previous);
}

// Never written in place, never taken as missing: a target whose kind the
// system will not tell, a folder; a missing folder is missing, but no file
// can be made in it.
TEST_F(WindowsFiles, TargetsThatCannotBeWrittenAreLeftAlone) {
    ASSERT_TRUE(CreateDirectoryW(At(L"folder.htm").c_str(), nullptr));
    PutFile(At(L"file.txt"), "keep me");
    struct Case {
        const wchar_t* name;
        PlatformTargetKind kind;
    };
    const Case cases[] = {
        {L"folder.htm", PlatformTargetKind::Folder},
        {L"bad<name>.htm", PlatformTargetKind::Unknown},
        {L"no\\such\\out.htm", PlatformTargetKind::Missing},
        {L"file.txt\\out.htm", PlatformTargetKind::Missing},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(Utf8FromWide(item.name));
        unsigned long error = 0;
        EXPECT_EQ(KindOf(At(item.name), &error), item.kind);
        if (item.kind == PlatformTargetKind::Unknown) {
            EXPECT_EQ(error, static_cast<unsigned long>(ERROR_INVALID_NAME));
        }
        EXPECT_NE(WritePage(At(item.name), "page"), OutputStatus::Done);
    }
    EXPECT_EQ(Names(root_), (std::vector<std::wstring>{L"file.txt", L"folder.htm"}));
    EXPECT_EQ(FileBytes(At(L"file.txt")), "keep me");
}

TEST_F(WindowsFiles, AnAbandonedPageLeavesTheTargetAsItWas) {
    const std::wstring target = DeepFolder() + L"\\old.htm";
    PutFile(target, "keep me");
    PageOutput output;
    ASSERT_EQ(OpenPage(target, 9, true, &output), OutputStatus::Done);
    ASSERT_TRUE(PlatformWriteOutput(output.file, "half a pa", 9).ok);
    AbandonPageOutput(&output);
    EXPECT_EQ(FileBytes(target), "keep me");
    EXPECT_EQ(Names(target.substr(0, target.rfind(L'\\'))), std::vector<std::wstring>{L"old.htm"});
}

// Without "/Y", a file that takes the name while the page is written is
// not replaced, and the page's temporary file goes.
TEST_F(WindowsFiles, AnEntryThatAppearsMeanwhileIsKept) {
    const std::wstring target = At(L"new.htm");
    PageOutput output;
    ASSERT_EQ(OpenPage(target, 4, false, &output), OutputStatus::Done);
    ASSERT_TRUE(PlatformWriteOutput(output.file, "page", 4).ok);
    PutFile(target, "theirs");
    EXPECT_EQ(FinishPageOutput(&output).status, OutputStatus::Exists);
    EXPECT_EQ(FileBytes(target), "theirs");
    EXPECT_EQ(Names(root_), std::vector<std::wstring>{L"new.htm"});
}

// Written in place, a file is left as it was until the first write and cut
// at the page's end; a file that took the name since the look-up is not
// the one seen, and is refused.
TEST_F(WindowsFiles, InPlaceOnlyTheFileSeenAndCutToThePage) {
    const std::wstring target = At(L"out.htm");
    PutFile(target, "a longer old file");
    PlatformTarget* seen = nullptr;
    ASSERT_TRUE(PlatformExamineTarget(Utf8FromWide(target).c_str(), MayFollowLink, &seen).ok);
    ASSERT_EQ(PlatformKindOfTarget(seen), PlatformTargetKind::File);
    PlatformOutputFile* file = nullptr;
    ASSERT_TRUE(PlatformOpenInPlace(seen, &file).ok);
    EXPECT_EQ(FileBytes(target), "a longer old file");
    ASSERT_TRUE(PlatformWriteOutput(file, "page", 4).ok);
    EXPECT_TRUE(PlatformCompleteOutput(file, true).ok);
    PlatformReleaseOutput(file);
    EXPECT_EQ(FileBytes(target), "page");

    // The old file stays under another name, so its index cannot be reused.
    ASSERT_TRUE(MoveFileW(target.c_str(), At(L"moved.htm").c_str()));
    PutFile(target, "theirs");
    file = nullptr;
    const PlatformResult reopened = PlatformOpenInPlace(seen, &file);
    EXPECT_FALSE(reopened.ok);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(reopened.error, static_cast<unsigned long>(ERROR_FILE_INVALID));
    EXPECT_EQ(FileBytes(target), "theirs");
    PlatformReleaseTarget(seen);
}

}  // namespace

namespace {

// Looking a named pipe up never connects to it: a server of one instance
// would take that for a client come and gone, with an empty stream, and be
// busy for the real write. With "/Y" the page reaches it in one connection;
// a pipe with no instance at all is never taken for a missing file.
TEST_F(WindowsFiles, ANamedPipeIsConnectedToOnlyToBeWritten) {
    const std::wstring name =
        L"\\\\.\\pipe\\pixsling-files-test-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                           PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_NOWAIT, 1, 0,
                                           65536, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    EXPECT_EQ(KindOf(name), PlatformTargetKind::Device);
    EXPECT_EQ(WritePage(name, "page", false), OutputStatus::Exists);
    // No client has come: the server is still listening.
    EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_LISTENING));
    EXPECT_EQ(WritePage(name, "page", true), OutputStatus::Done);
    char bytes[16] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(server, bytes, sizeof bytes, &read, nullptr));
    EXPECT_EQ(std::string(bytes, read), "page");
    CloseHandle(server);
    EXPECT_EQ(KindOf(name), PlatformTargetKind::Unknown);
}

// A folder, or another file, that took the target's name while the page
// was written is left as it is, and so is the old file where it went: a
// replacement would move the folder away, or follow a link.
TEST_F(WindowsFiles, AnEntrySwappedInMeanwhileIsLeftAlone) {
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a file");
        const std::wstring target = At(L"out.htm");
        PutFile(target, "keep me");
        PageOutput output;
        ASSERT_EQ(OpenPage(target, 4, true, &output), OutputStatus::Done);
        ASSERT_TRUE(PlatformWriteOutput(output.file, "page", 4).ok);
        // The old file stays under another name, so its index cannot be reused.
        ASSERT_TRUE(MoveFileW(target.c_str(), At(L"moved.htm").c_str()));
        if (folder) {
            ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
        } else {
            PutFile(target, "theirs");
        }
        const OutputOutcome outcome = FinishPageOutput(&output);
        EXPECT_EQ(outcome.status, OutputStatus::Refused);
        EXPECT_EQ(outcome.refusal, OutputRefusal::Swapped);
        EXPECT_EQ(FileBytes(At(L"moved.htm")), "keep me");
        if (folder) {
            EXPECT_TRUE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
        } else {
            EXPECT_EQ(FileBytes(target), "theirs");
        }
        EXPECT_EQ(Names(root_), (std::vector<std::wstring>{L"moved.htm", L"out.htm"}));
        RemoveTree(root_);
        ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    }
}

// The free space is asked for a file written in place whatever the length
// of its path: room that could not be asked for is never taken as there.
TEST_F(WindowsFiles, RoomIsCheckedAtAPathPastMaxPath) {
    const std::wstring target = DeepFolder() + L"\\out.htm";
    PutFile(target, "old");
    PlatformTarget* seen = nullptr;
    ASSERT_TRUE(PlatformExamineTarget(Utf8FromWide(target).c_str(), MayFollowLink, &seen).ok);
    PlatformOutputFile* file = nullptr;
    ASSERT_TRUE(PlatformOpenInPlace(seen, &file).ok);
    const PlatformResult room = PlatformCheckRoom(file, std::uint64_t{1} << 62);
    EXPECT_FALSE(room.ok);
    EXPECT_EQ(room.error, static_cast<unsigned long>(ERROR_DISK_FULL));
    EXPECT_TRUE(PlatformCheckRoom(file, 4).ok);
    PlatformReleaseOutput(file);
    PlatformReleaseTarget(seen);
    EXPECT_EQ(FileBytes(target), "old");
}

}  // namespace
