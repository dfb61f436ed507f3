#include "tools/signing/keyfile.h"

#include <cstdio>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool createKeyFile(const std::string& path, const std::string& text, KeyFileReach reach) {
#ifdef _WIN32
    // A new file in the user's own folders is theirs alone through the folder's access
    // list; "x" refuses an existing file.
    (void)reach;
    std::FILE* f = std::fopen(path.c_str(), "wx");
    if (!f)
        return false;
#else
    // Never over an existing key, and with its mode from the start: a secret key is never
    // readable by anyone else, not even for a moment.
    const mode_t mode = reach == KeyFileReach::OwnerOnly ? 0600 : 0644;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!f) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
#endif
    const bool ok = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && ok;
}
