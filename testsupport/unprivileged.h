// Runs test work as a user who is not root: root writes and replaces
// read-only files, so a test of their refusal drops its privileges first.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vytest {

// The user and group the work runs as when the tests run as root.
constexpr uid_t kUnprivilegedId = 65534;

// Runs `work` (answering bool) in a forked child without root's
// privileges: 1 when it answered true, 0 when false, -1 when the child could
// not drop its privileges or ended otherwise. The files the work touches
// must be reachable for that user.
template <typename Work>
int as_unprivileged(Work work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)) {
            ::_exit(2);
        }
        ::_exit(work() ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace vytest
