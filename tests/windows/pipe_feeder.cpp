// Feeds Pixsling.exe through a Windows anonymous pipe, as a Windows program
// that pipes into it does: makes the pipe with CreatePipe, starts the
// program with its read end as standard input (standard output and error
// are this helper's), writes the first COUNT bytes of IMAGE ("all": every
// byte) and closes its end, then exits with the program's exit code. Under
// Wine a shell's pipe is a Unix pipe, which ends as a file does; this one is
// Wine's own, whose end reads as ERROR_BROKEN_PIPE, as on Windows.
// Usage: pipe_feeder IMAGE COUNT|all PROGRAM ARGUMENT...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Quoted(const char* argument) {
    if (*argument != '\0' && std::strpbrk(argument, " \t\"") == nullptr) return argument;
    std::string quoted = "\"";
    for (const char* c = argument; *c != '\0'; ++c) quoted += *c == '"' ? std::string("\\\"") : std::string(1, *c);
    return quoted + "\"";
}

bool Inherited(HANDLE handle) { return SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != 0; }

// Writes everything, however small the pipe's buffer: each write waits for
// the reader.
bool WriteAll(HANDLE pipe, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 65536));
        DWORD written = 0;
        if (!WriteFile(pipe, bytes.data() + at, asked, &written, nullptr)) return false;
        at += written;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: pipe_feeder IMAGE COUNT|all PROGRAM ARGUMENT...\n");
        return 100;
    }
    std::ifstream image(argv[1], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
    if (!image.eof() && image.fail()) return 100;
    if (std::strcmp(argv[2], "all") != 0) bytes.resize(std::min<std::size_t>(bytes.size(), std::atol(argv[2])));

    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0) || !Inherited(readEnd)) {
        std::fprintf(stderr, "no pipe: %lu\n", GetLastError());
        return 100;
    }
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = readEnd;
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    Inherited(start.hStdOutput);
    Inherited(start.hStdError);
    std::string line;
    for (int i = 3; i < argc; ++i) line += (line.empty() ? "" : " ") + Quoted(argv[i]);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process)) {
        std::fprintf(stderr, "%s did not start: %lu\n", argv[3], GetLastError());
        return 100;
    }
    // Only the program holds the read end now: the pipe ends when this
    // helper closes its own end.
    CloseHandle(readEnd);
    const bool fed = WriteAll(writeEnd, bytes);
    CloseHandle(writeEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 100;
    GetExitCodeProcess(process.hProcess, &code);
    if (!fed) std::fprintf(stderr, "the program stopped reading: %lu\n", GetLastError());
    return fed ? static_cast<int>(code) : 100;
}
