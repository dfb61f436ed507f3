#pragma once

#include <QString>

// The mark a copy still being made carries, so that a program starting meanwhile does not
// take it for one a killed program left: the one place that calls the system for it.
namespace hov {

// Marks the open file as in use by this process (a lock that goes with the process).
void markInUse(int fd);
// Removes the regular file at path unless a running program holds its mark (a symbolic
// link is not followed); true when it was removed.
bool removeUnlessInUse(const QString& path);

// A folder marked as in use by this process for as long as the object lives.
class FolderInUse {
public:
    explicit FolderInUse(const QString& path);
    ~FolderInUse();
    FolderInUse(const FolderInUse&) = delete;
    FolderInUse& operator=(const FolderInUse&) = delete;

private:
    int fd_ = -1;
};
// Removes the folder at path with everything in it unless a running program holds its mark
// (a symbolic link is not followed); true when it was removed.
bool removeFolderUnlessInUse(const QString& path);

} // namespace hov
