/*
 * Reads, writes and lists files through POSIX calls and std::filesystem, and turns their failures
 * into Error codes. Two pieces of state are shared: the override of the user data folder, kept
 * under a mutex, and an atomic flag that says whether that folder can be written.
 * open_user_data_dir() clears the flag when its checks fail; make_dir_recursive() and
 * write_file_atomic() then refuse paths below the folder before touching the disk. Reading,
 * listing and removing do not look at the flag.
 */
#include "engine/core/fs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"

namespace engine::fs {

namespace {

// Guards g_user_dir_override, which one thread could otherwise replace while user_data_dir()
// copies it.
std::mutex g_dir_mutex;
std::string g_user_dir_override;
// Read by the file functions of any thread (saves are written from the main thread, but the
// loader and the capture code read paths too).
std::atomic<bool> g_user_dir_writable{true};

// True when writes to `path` are refused because the user folder was found unusable.
bool refused_in_user_dir(const std::string& path) {
    // The flag is tested first, so the normal case costs one atomic load. user_data_dir() locks
    // g_dir_mutex, so this must not be called with that mutex held.
    if (g_user_dir_writable.load()) return false;
    const std::string dir = user_data_dir();
    if (path == dir) return true;
    // The slash test keeps siblings out: with the folder "/d/vessa", "/d/vessa/a" is refused, but
    // "/d/vessa-old" has '-' at that place and is not. The comparison is on text alone, so another
    // spelling of the same folder does not match.
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

// The fallback lets each caller name the operation that failed when errno has no more exact match
// here.
Error error_from_errno(int e, Error fallback) {
    switch (e) {
        case ENOENT:
        case ENOTDIR: return Error::ERR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS: return Error::ERR_UNAUTHORIZED;
        default: return fallback;
    }
}

// Writes every byte, retrying short writes and interrupted calls.
bool write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // If 4 of 10 bytes were taken, the next call starts at the fifth with 6 left. On failure
        // errno is still that of write(), which the caller puts in its log line.
        p += n;
        left -= size_t(n);
    }
    return true;
}

std::string parent_dir(const std::string& path) {
    std::string dir = str::get_base_dir(path);
    // The result is never empty, so it can be opened as a folder later: a path starting with a
    // slash gives the root, a bare file name the current folder.
    if (dir.empty()) return path.size() && path[0] == '/' ? "/" : ".";
    return dir;
}

}  // namespace

bool file_exists(std::string_view path) {
    // stat() follows symbolic links, so a link to a regular file counts. Any failure, a lack of
    // permission included, reads as "does not exist".
    struct stat st {};
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dir_exists(std::string_view path) {
    struct stat st {};
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Error make_dir_recursive(std::string_view path) {
    if (path.empty()) return Error::ERR_INVALID_PARAMETER;
    // An existing folder is still OK in the refused state, because nothing has to be made.
    if (refused_in_user_dir(std::string(path))) return dir_exists(path) ? Error::OK : Error::ERR_UNAUTHORIZED;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(std::string(path)), ec);
    if (ec || !dir_exists(path)) {
        log::error("cannot create folder " + std::string(path) + ": " + ec.message());
        return Error::ERR_CANT_CREATE;
    }
    return Error::OK;
}

Error read_file(std::string_view path_in, std::string& out) {
    out.clear();
    std::string path(path_in);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return error_from_errno(errno, Error::ERR_FILE_CANT_OPEN);
    struct stat st {};
    // Opening a folder read-only succeeds, so this is where folders and devices are turned away.
    // Asking the descriptor, not the path, checks the very file that was opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error::ERR_FILE_CANT_OPEN;
    }
    std::string data;
    // The size is only a hint for the allocation. The loop reads until read() returns 0, so a file
    // that grows meanwhile or reports size 0 is still read to its end.
    data.reserve(size_t(std::max<off_t>(st.st_size, 0)));
    char buf[1 << 16];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return Error::ERR_FILE_CANT_READ;
        }
        if (n == 0) break;
        data.append(buf, size_t(n));
    }
    ::close(fd);
    // Handed over only after the last read succeeded; an error halfway leaves `out` empty, not
    // partly filled.
    out = std::move(data);
    return Error::OK;
}

Error write_file_atomic(std::string_view path_in, std::string_view bytes) {
    std::string path(path_in);
    if (path.empty() || path.back() == '/') return Error::ERR_INVALID_PARAMETER;
    if (refused_in_user_dir(path)) return Error::ERR_UNAUTHORIZED;
    std::string dir = parent_dir(path);
    // The folder is made first: on a fresh machine not even the user data folder exists yet.
    if (!dir_exists(dir) && make_dir_recursive(dir) != Error::OK) {
        log::error("cannot write " + path + ": its folder cannot be made");
        return Error::ERR_FILE_CANT_WRITE;
    }
    // The temporary lives next to the target: rename() is atomic only within one file system.
    std::string tmp = str::path_join(dir, "." + str::get_file(path) + ".tmpXXXXXX");
    // mkostemp() replaces the six X in `tmp` itself, so from here on `tmp` holds the real name
    // that rename() and unlink() need.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        log::error("cannot write " + path + ": " + std::strerror(e));
        return e == ENOENT || e == ENOTDIR ? Error::ERR_FILE_NOT_FOUND : Error::ERR_FILE_CANT_WRITE;
    }
    // errno is copied first because close(), unlink() and the logging may change it. Every step
    // after the temporary exists must leave through here, or the temporary stays behind.
    auto fail = [&](const char* what) {
        int e = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        log::error("cannot write " + path + " (" + what + "): " + std::strerror(e));
        return Error::ERR_FILE_CANT_WRITE;
    };
    // mkostemp makes the file readable by its owner only, which suits saves and settings.
    if (!write_all(fd, bytes)) return fail("write");
    // The content must be on disk before the rename. Otherwise a crash could keep the new name but
    // lose the bytes, leaving an empty or partial file in place of the old one.
    if (::fsync(fd) != 0) return fail("flush");
    int closed = ::close(fd);
    // Cleared before the result is checked, so that fail() does not close the descriptor a second
    // time; another thread may have been given the same number by then.
    fd = -1;
    if (closed != 0) return fail("close");
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
    // Flush the folder entry as well, or a crash could still lose the rename.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place at this point, so a failure to flush the folder is not
    // reported as a failed write.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return Error::OK;
}

Error remove_file(std::string_view path_in) {
    std::string path(path_in);
    if (dir_exists(path)) return Error::ERR_INVALID_PARAMETER;
    if (::unlink(path.c_str()) != 0) return error_from_errno(errno, Error::FAILED);
    return Error::OK;
}

Error list_dir(std::string_view path, std::vector<std::string>& out) {
    out.clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(std::filesystem::path(std::string(path)), ec);
    if (ec) return error_from_errno(ec.value(), Error::ERR_FILE_CANT_OPEN);
    for (std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return Error::ERR_FILE_CANT_READ;
        out.push_back(it->path().filename().string());
    }
    // The file system returns entries in no particular order; sorting makes the result the same on
    // every machine.
    std::sort(out.begin(), out.end(),
              [](const std::string& a, const std::string& b) { return str::less_by_codes(a, b); });
    return Error::OK;
}

std::string user_data_dir() {
    {
        // The text is copied while the lock is held, and the block releases it before the
        // environment is read.
        std::lock_guard lock(g_dir_mutex);
        if (!g_user_dir_override.empty()) return g_user_dir_override;
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (xdg && xdg[0] == '/') return str::path_join(xdg, "vessa");
    const char* home = std::getenv("HOME");
    if (home && home[0]) return str::path_join(home, ".local/share/vessa");
    return "vessa-data";
}

void set_user_data_dir(std::string_view dir) {
    std::lock_guard lock(g_dir_mutex);
    // Trailing slashes are cut so that path comparisons in refused_in_user_dir() work: "/data//"
    // becomes "/data", while a lone "/" stays.
    g_user_dir_override = std::string(dir);
    while (g_user_dir_override.size() > 1 && g_user_dir_override.back() == '/') g_user_dir_override.pop_back();
    g_user_dir_writable = true;
}

Error open_user_data_dir(std::string* reason) {
    // An earlier refusal is forgotten first, so calling this again after the cause is gone makes
    // the folder writable again.
    g_user_dir_writable = true;
    const std::string dir = user_data_dir();
    // The only place that clears the flag, so each failed check both reports its reason and blocks
    // later writes.
    auto refuse = [&](Error e, const std::string& why) {
        if (reason) *reason = why;
        g_user_dir_writable = false;
        return e;
    };
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return refuse(Error::ERR_ALREADY_EXISTS, "is a file, not a folder");
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(dir), ec);
    if (ec) {
        // A parent that is a file shows up as "not a directory".
        const int e = ec.value();
        if (e == ENOTDIR || e == EEXIST)
            return refuse(Error::ERR_ALREADY_EXISTS, "cannot be made: a part of its path is a file");
        if (e == EACCES || e == EPERM || e == EROFS)
            return refuse(Error::ERR_UNAUTHORIZED,
                          "cannot be made: its parent folder is read-only (" + ec.message() + ")");
        return refuse(Error::ERR_CANT_CREATE, "cannot be made (" + ec.message() + ")");
    }
    // Permission bits do not tell (root writes anywhere, a read-only mount refuses everyone):
    // making a file there does.
    std::string probe = str::path_join(dir, ".write-test.XXXXXX");
    int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        if (e == EACCES || e == EPERM || e == EROFS)
            return refuse(Error::ERR_UNAUTHORIZED, std::string("is read-only (") + std::strerror(e) + ")");
        return refuse(Error::ERR_FILE_CANT_WRITE, std::string("cannot be written to (") + std::strerror(e) + ")");
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return Error::OK;
}

bool is_user_data_writable() { return g_user_dir_writable.load(); }

}  // namespace engine::fs
