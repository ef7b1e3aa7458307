// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

// Every system call the files and the lock make goes through this table. The product
// never changes it; a test swaps in wrappers to fail any single call with a chosen errno
// and so proves that each step's failure is handled. One indirect call per system call
// costs nothing next to the call itself.
struct FileCalls {
    int (*open)(const char *path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void *buffer, size_t size);
    ssize_t (*write)(int fd, const void *buffer, size_t size);
    ssize_t (*pread)(int fd, void *buffer, size_t size, off_t offset);
    ssize_t (*pwrite)(int fd, const void *buffer, size_t size, off_t offset);
    int (*stat)(const char *path, struct stat *status);
    int (*lstat)(const char *path, struct stat *status);
    int (*fstat)(int fd, struct stat *status);
    ssize_t (*readlink)(const char *path, char *buffer, size_t size);
    // Whether the effective user, not the real one, may access the file.
    int (*access)(const char *path, int mode);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*ftruncate)(int fd, off_t length);
    int (*fsync)(int fd);
    // Releases the descriptor whatever it returns, as Linux does.
    int (*close)(int fd);
    int (*linkat)(int fromDirectory, const char *from, int toDirectory, const char *to, int flags);
    int (*rename)(const char *from, const char *to);
    int (*unlink)(const char *path);
    int (*mkdir)(const char *path, mode_t mode);
    int (*flock)(int fd, int operation);
    DIR *(*opendir)(const char *path);
    struct dirent *(*readdir)(DIR *directory);
    int (*closedir)(DIR *directory);
    // Extended attributes (POSIX ACLs and security labels among them): of a path, not
    // following a link, and of a descriptor.
    ssize_t (*llistxattr)(const char *path, char *names, size_t size);
    ssize_t (*lgetxattr)(const char *path, const char *name, void *value, size_t size);
    ssize_t (*flistxattr)(int fd, char *names, size_t size);
    int (*fsetxattr)(int fd, const char *name, const void *value, size_t size, int flags);
    int (*fremovexattr)(int fd, const char *name);
    // fcntl()'s open-file-description locks (F_OFD_SETLK) and F_DUPFD_CLOEXEC.
    int (*lockRange)(int fd, int command, struct flock *range);
    int (*duplicate)(int fd);
};

// The table in use.
FileCalls &fileCalls();
// The real system calls, for wrappers to forward to.
const FileCalls &systemFileCalls();

// The system calls as the files make them: through the table a test may swap, repeated
// when a signal interrupts them, and failing with EInOutError.
inline FileCalls &sys()
{
    return fileCalls();
}

// Repeats a call that a signal interrupted; every call made through here can be repeated safely.
template<class Call>
auto retrying(Call &&call)
{
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

[[noreturn]] void throwErrno(int errnoValue);

// Writes all of data, however short the single writes come out. Returns 0 or the errno
// of the failed write.
int writeAll(int fd, const char *data, qsizetype size);
// Returns 0 or the errno of the failed close.
int closeDescriptor(int fd);
// Makes a rename in the directory durable.
void syncDirectory(const QByteArray &directory);
