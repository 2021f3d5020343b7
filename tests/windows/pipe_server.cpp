// A named pipe server of one instance, as a program that takes a page
// through \\.\pipe\NAME would be: makes the pipe and READY_FILE, then takes
// clients one after the other, each stream into RECEIVED_FILE.N (N from 1),
// until one of them has sent bytes, and exits 0 then; whoever started it
// ends it when that never comes. A client that comes and goes without a
// byte (a program that opened the pipe only to look at it) shows as an
// empty RECEIVED_FILE.N.
// Usage: pipe_server NAME READY_FILE RECEIVED_FILE
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// One client's whole stream, to its end.
std::string ReadClient(HANDLE pipe) {
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

bool Save(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pipe_server NAME READY_FILE RECEIVED_FILE\n");
        return 2;
    }
    const std::string name = std::string("\\\\.\\pipe\\") + argv[1];
    const HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                         0, 65536, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE || !Save(argv[2], "")) {
        std::fprintf(stderr, "no pipe: %lu\n", GetLastError());
        return 2;
    }
    for (int client = 1;; ++client) {
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return 1;
        const std::string bytes = ReadClient(pipe);
        DisconnectNamedPipe(pipe);
        if (!Save(std::string(argv[3]) + "." + std::to_string(client), bytes)) return 2;
        if (!bytes.empty()) return 0;
    }
}
