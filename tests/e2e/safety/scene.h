// The folder a safety row runs in: what its set-up made, and how to undo what
// a test folder's removal cannot (mounts, append-only flags).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/other_user.h"
#include "support/temp_dir.h"

class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const TempDir& dir() const { return dir_; }
    std::string operator/(const std::string& name) const { return dir_ / name; }
    std::string Write(const std::string& name, const std::string& bytes) const;
    // A sparse file of `size` zero bytes: long to convert, free on the disk.
    void WriteZeros(const std::string& name, unsigned long long size) const;
    void MakeFolder(const std::string& name) const;
    void SetMode(const std::string& name, unsigned mode) const;
    // Runs a helper program in the folder; false when it fails.
    bool Tool(const std::vector<std::string>& command) const;

    // A small tmpfs at `name`, unmounted at the end; false where the system
    // refuses to mount it.
    bool Mount(const std::string& name, const std::string& options);
    // The folder `name` mounted over itself through bindfs, a file system
    // that refuses a rename that must not replace; unmounted at the end.
    bool BindFs(const std::string& name);
    // A FAT image of `size` bytes mounted at `name` through fusefat: a file
    // system with neither a rename that never replaces nor hard links, that
    // cannot cut a file either; unmounted at the end.
    bool FuseFat(const std::string& name, unsigned long long size);
    // A file system of `type` ("ext2") in an image of `size` bytes, mounted
    // at `name` through a loop device and unmounted at the end; false where
    // it cannot be made or mounted.
    bool MountImage(const std::string& name, const std::string& type, unsigned long long size);
    // `chattr +a` on a folder, taken off at the end.
    bool MakeAppendOnly(const std::string& name);

    // What a set-up saw, for the row's own checks afterwards.
    void Note(const std::string& key, const std::string& value) { notes_[key] = value; }
    std::string Noted(const std::string& key) const;

private:
    TempDir dir_;
    std::vector<std::function<void()>> undo_;
    std::map<std::string, std::string> notes_;
};

