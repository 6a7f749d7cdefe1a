#pragma once
#include <QFile>
#include <QString>
#include <sys/stat.h>

// Permission bits of a file (0600, 0640, ...), -1 when it cannot be stat'ed.
inline int fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}
