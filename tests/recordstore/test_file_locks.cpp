// An engine that opens a file another engine of the same process has open must
// leave that engine's locks alone: closing any descriptor of a file drops all
// the process's POSIX locks on it, after which another process could take the
// file for itself (a closing connection would then checkpoint and delete the
// write-ahead log others still use).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TestSupport.h"

using rstest::AddPerson;
using rstest::OpenPeople;
using rstest::TempDir;

namespace {

// Whether another process sees a lock in SQLite's shared-lock range of the file.
bool OthersSeeASharedLock(const std::string& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x40000002;  // the shared-lock bytes after the pending and reserved bytes
        lock.l_len = 510;
        const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(FileLocks, OpeningASecondEngineKeepsTheFirstOnesLock) {
    TempDir dir;
    const std::string file = dir.File("locks.XDB");
    auto first = OpenPeople(file, "first");
    AddPerson(*first, "A", "n");
    ASSERT_TRUE(OthersSeeASharedLock(file));
    {
        auto second = OpenPeople(file, "second");
        EXPECT_TRUE(OthersSeeASharedLock(file));
    }
    EXPECT_TRUE(OthersSeeASharedLock(file)) << "closing the second engine dropped the first one's lock";
}
