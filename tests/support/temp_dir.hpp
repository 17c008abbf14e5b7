#pragma once
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// A fresh folder per test, removed with everything in it afterwards, even when the test fails.
// mkdtemp makes the name unique and the folder private to this user, so tests running side by
// side never share or clobber one another's files.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vessa-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            // Without a folder every path below would point at the root of the disk.
            std::fprintf(stderr, "TempDir: cannot make %s: %s\n", tmpl.c_str(), std::strerror(errno));
            std::abort();
        }
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Makes the folder `rel` (and its parents) inside this one; returns its path.
    std::string subdir(const std::string& rel) const {
        std::error_code ec;
        std::filesystem::create_directories(file(rel), ec);
        return file(rel);
    }
    // Writes `bytes` to the file `rel`, making its folders first; false when the write failed.
    bool write(const std::string& rel, const std::string& bytes) const {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file(rel)).parent_path(), ec);
        std::ofstream out(file(rel), std::ios::binary);
        out << bytes;
        return bool(out.flush());
    }

private:
    std::string path_;
};
