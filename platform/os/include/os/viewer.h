#pragma once
// Showing a file to the user with the desktop's own program for its kind. The
// opener is started with the file as its single argument, never through a
// shell, so no character of the path is read as a command. Tests install a
// recording viewer instead.
#include <QString>
#include <QStringList>

namespace os {

class IFileViewer {
public:
    virtual ~IFileViewer() = default;
    // False when the viewer could not be started.
    virtual bool Open(const QString& path) = 0;
};

// The installed viewer; the desktop's opener unless a test set another.
// Setting returns the one installed before (nullptr: the system one).
IFileViewer& FileViewer();
IFileViewer* SetFileViewer(IFileViewer* viewer);

// Remembers what it was asked to show.
class RecordingFileViewer : public IFileViewer {
public:
    bool Open(const QString& path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

class ScopedFileViewer {
public:
    explicit ScopedFileViewer(IFileViewer& viewer) : m_previous(SetFileViewer(&viewer)) {}
    ~ScopedFileViewer() { SetFileViewer(m_previous); }
    ScopedFileViewer(const ScopedFileViewer&) = delete;
    ScopedFileViewer& operator=(const ScopedFileViewer&) = delete;

private:
    IFileViewer* m_previous;
};

} // namespace os
