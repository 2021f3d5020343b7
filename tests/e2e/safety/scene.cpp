/*
 * Builds the folder a safety row runs in and undoes at teardown what removing that folder cannot.
 * The file helpers write under the scene's temporary folder. The mount helpers and MakeAppendOnly
 * record an undo step only once their set-up has succeeded, and the destructor runs those steps
 * newest first. Values kept by Note are read back through Noted.
 */
#include "e2e/safety/scene.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/run_process.h"

Scene::~Scene() {
    // Newest first, so a flag or mount made inside an earlier mount is taken off before that mount
    // is detached.
    for (auto step = undo_.rbegin(); step != undo_.rend(); ++step) (*step)();
}

std::string Scene::Write(const std::string& name, const std::string& bytes) const {
    return dir_.Write(name, bytes);
}

void Scene::WriteZeros(const std::string& name, unsigned long long size) const {
    // Write makes an empty file, and resize_file grows it to `size` bytes, which read back as
    // zeros.
    std::filesystem::resize_file(dir_.Write(name, ""), size);
}

void Scene::MakeFolder(const std::string& name) const {
    std::filesystem::create_directories(dir_ / name);
}

void Scene::SetMode(const std::string& name, unsigned mode) const {
    chmod((dir_ / name).c_str(), mode);
}

bool Scene::Tool(const std::vector<std::string>& command) const {
    return RunProcess(command, dir_.path()).exitCode == 0;
}

bool Scene::Mount(const std::string& name, const std::string& options) {
    const std::string path = dir_ / name;
    std::filesystem::create_directories(path);
    if (mount("pixsling-test", path.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    // MNT_DETACH detaches the mount even while something still has files open in it. No undo step
    // is recorded when the mount fails.
    undo_.push_back([path] { umount2(path.c_str(), MNT_DETACH); });
    return true;
}

bool Scene::BindFs(const std::string& name) {
    const std::string path = dir_ / name;
    std::filesystem::create_directories(path);
    if (!Tool({"/usr/bin/bindfs", path, path})) return false;
    undo_.push_back([path] { umount2(path.c_str(), MNT_DETACH); });
    return true;
}

bool Scene::FuseFat(const std::string& name, unsigned long long size) {
    const std::string path = dir_ / name;
    // The image sits beside the mount folder, so "fat" is backed by "fat.img".
    const std::string image = path + ".img";
    WriteZeros(name + ".img", size);
    std::filesystem::create_directories(path);
    if (!Tool({"/sbin/mkfs.fat", image})) return false;
    if (!Tool({"/usr/bin/fusefat", "-o", "rw+", image, path})) return false;
    undo_.push_back([path] { umount2(path.c_str(), MNT_DETACH); });
    return true;
}

bool Scene::MountImage(const std::string& name, const std::string& type, unsigned long long size) {
    const std::string path = dir_ / name;
    const std::string image = path + ".img";
    WriteZeros(name + ".img", size);
    std::filesystem::create_directories(path);
    // For ext types, "-m 0" reserves no blocks for root, so the whole image is usable space.
    if (!Tool({"/sbin/mkfs." + type, "-q", "-m", "0", image})) return false;
    if (!Tool({"/bin/mount", "-o", "loop", image, path})) return false;
    undo_.push_back([path] { umount2(path.c_str(), MNT_DETACH); });
    return true;
}

bool Scene::MakeAppendOnly(const std::string& name) {
    const std::string path = dir_ / name;
    if (!Tool({"/usr/bin/chattr", "+a", path})) return false;
    // Capturing `this` is sound here because dir_ outlives the destructor body that runs this
    // step.
    undo_.push_back([this, path] { Tool({"/usr/bin/chattr", "-a", path}); });
    return true;
}

std::string Scene::Noted(const std::string& key) const {
    const auto found = notes_.find(key);
    // A missing key reads as an empty string, the same as a key noted with "".
    return found == notes_.end() ? "" : found->second;
}

