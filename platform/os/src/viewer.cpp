#include "os/viewer.h"

#include <QProcess>
#include <utility>

namespace os {

namespace {

// xdg-open hands the file to the program the desktop associates with its type.
class DesktopViewer : public IFileViewer {
public:
    bool Open(const QString& path) override
    {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
    }
};

IFileViewer* g_viewer = nullptr;

} // namespace

IFileViewer& FileViewer()
{
    static DesktopViewer desktop;
    return g_viewer ? *g_viewer : desktop;
}

IFileViewer* SetFileViewer(IFileViewer* viewer) { return std::exchange(g_viewer, viewer); }

} // namespace os
