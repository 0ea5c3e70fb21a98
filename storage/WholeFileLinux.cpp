#include "WholeFile.h"

#include "WriteFailure.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rest of fd from its offset on; nothing on an error or when it holds more than maxSize.
std::optional<QByteArray> readUpTo(int fd, qsizetype maxSize)
{
    QByteArray content;
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count == 0)
            return content;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 || content.size() + count > maxSize)
            return std::nullopt;
        content.append(chunk, count);
    }
}

// Every byte of data at offset, or false: a full disk shows as a short write or an error.
bool writeAt(int fd, QByteArrayView data, off_t offset)
{
    while (!data.isEmpty()) {
        const ssize_t count = ::pwrite(fd, data.data(), size_t(data.size()), offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        data = data.sliced(count);
        offset += count;
    }
    return true;
}

// path with the symbolic links at its end followed: the name a write replaces. Nothing when
// a link cannot be read or the links go round.
std::optional<QByteArray> linkTarget(QByteArray path)
{
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length < 0)
            return errno == EINVAL || errno == ENOENT ? std::optional(path) : std::nullopt;
        if (size_t(length) == sizeof target)
            return std::nullopt;
        const QByteArray next(target, length);
        path = next.startsWith('/') ? next : path.first(path.lastIndexOf('/') + 1) + next;
    }
    return std::nullopt;
}

// The mark between a file's name and the eight hexadecimal digits of a new file beside it:
// "Quorvex.ini.new-0f3a9c21". Only names of that exact form are ever cleared as leftovers.
const QByteArray temporaryMark = ".new-";
constexpr qsizetype temporaryDigits = 8;

// A name beside target for a new file.
QByteArray temporaryName(const QByteArray &target)
{
    return target + temporaryMark +
           QByteArray::number(QRandomGenerator::global()->generate(), 16)
               .rightJustified(temporaryDigits, '0');
}

bool isTemporaryOf(const QByteArray &name, const QByteArray &fileName)
{
    const QByteArray prefix = fileName + temporaryMark;
    if (name.size() != prefix.size() + temporaryDigits || !name.startsWith(prefix))
        return false;
    for (const char digit : name.sliced(prefix.size())) {
        if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f')))
            return false;
    }
    return true;
}

// Locks a new file while it is made and put in place, so that another save, of this run or
// another, never takes it for a leftover; a killed process's locks go with it. Where the file
// system has no locks the save goes on: the clearing below needs one, so it clears nothing.
void lockWhileWriting(int fd)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    (void)::fcntl(fd, F_OFD_SETLK, &lock);
}

// Removes the new files that saves killed midway left beside target: names of the exact form
// above, regular files of this user's, that no save holds locked. Anything else stays.
void clearLeftovers(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.first(slash + 1);
    const QByteArray fileName = target.sliced(slash + 1);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        struct stat status;
        if (!isTemporaryOf(entry->d_name, fileName) ||
            ::fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(dirFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct flock lock = {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        struct stat opened;
        if (::fstat(fd, &opened) == 0 && opened.st_ino == status.st_ino &&
            opened.st_dev == status.st_dev && ::fcntl(fd, F_OFD_SETLK, &lock) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new empty file beside target. Where the system allows, it has no name until it is
// complete, so that a process killed while writing it leaves nothing behind; else its name
// is set in name. -1 with errno when none can be made.
int createTemporary(const QByteArray &target, QByteArray &name)
{
    const QByteArray folder = target.first(target.lastIndexOf('/') + 1);
    const int unnamed =
        ::open(folder.isEmpty() ? "." : folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (unnamed >= 0)
        return unnamed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(target);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives a complete unnamed file a name beside target, set in name.
bool giveName(int fd, const QByteArray &target, QByteArray &name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = temporaryName(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            name = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// For a folder that takes no new file: the file rewritten where it is. The part beyond its old
// end goes first, so that a full disk fails it before any old byte has changed; any failure
// puts the old bytes back.
bool rewriteInPlace(const QByteArray &target, QByteArrayView content)
{
    const int fd = ::open(target.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    std::optional<QByteArray> old;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        old = readUpTo(fd, status.st_size);
    bool written = false;
    if (old) {
        const qsizetype oldSize = old->size();
        written = (content.size() <= oldSize || writeAt(fd, content.sliced(oldSize), oldSize)) &&
                  writeAt(fd, content.first(qMin(oldSize, content.size())), 0) &&
                  ::ftruncate(fd, content.size()) == 0 && ::fsync(fd) == 0;
        if (!written)
            (void)(writeAt(fd, *old, 0) && ::ftruncate(fd, oldSize) == 0);
    }
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

} // namespace

std::optional<QByteArray> ReadWholeFile(const QString &path, qsizetype maxSize)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    // A pipe or a device is not even opened: opening one may wait, or do something of its own.
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // Should it have been swapped for one meanwhile, the open does not wait all the same.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> content;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maxSize)
        content = readUpTo(fd, maxSize);
    ::close(fd);
    return content;
}

namespace {

bool replaceWholeFile(const QString &path, QByteArrayView content)
{
    const std::optional<QByteArray> target = linkTarget(QFile::encodeName(path));
    if (!target)
        return false;
    struct stat old;
    const bool exists = ::stat(target->constData(), &old) == 0;
    if (exists ? !S_ISREG(old.st_mode) || ::access(target->constData(), W_OK) != 0
               : errno != ENOENT)
        return false;

    // The new content goes to a new file, checked to the last byte on the disk, which then
    // takes the old one's place in one step.
    QByteArray temporary;
    const int fd = createTemporary(*target, temporary);
    if (fd < 0)
        return exists && errno == EACCES && rewriteInPlace(*target, content);
    // The old file's permission bits after the content: a write by anyone but root clears the
    // set-user-ID and set-group-ID bits. The file stays open, and so locked, until it is in
    // place; once fsync has confirmed it, closing can lose nothing.
    lockWhileWriting(fd);
    const bool placed = writeAt(fd, content, 0) &&
                        (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0 &&
                        (!temporary.isEmpty() || giveName(fd, *target, temporary)) &&
                        ::rename(temporary.constData(), target->constData()) == 0;
    if (!placed && !temporary.isEmpty())
        ::unlink(temporary.constData());
    ::close(fd);
    // Between naming the new file and putting it in place, a kill leaves it behind: the next
    // save clears it.
    if (placed)
        clearLeftovers(*target);
    return placed;
}

} // namespace

void WriteWholeFile(const QString &path, QByteArrayView content)
{
    if (!replaceWholeFile(path, content))
        throw WriteFailure(path);
}
