/*
 * Stands in for Qt's message handler while the application object is made. Ordinary messages are
 * queued and the first platform plugin named is remembered; a fatal message prints one line built
 * from that name and ends the process. Ending the watch puts the earlier handler back and replays
 * the queue in order. The queue, the name and the earlier handler are shared by the whole file, so
 * each start needs its end before the next start.
 */
#include "app/no_display.h"

#include "main/texts.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct THeldMessage {
    QtMsgType type;
    // Qt's categories, files and functions are string literals, alive for the whole run.
    const char* category;
    const char* file;
    const char* function;
    int line;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<THeldMessage> held;
QString pluginName;

const char* Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt names the plugin it could not start before it gives up.
    static const QRegularExpression plugin(QStringLiteral("platform plugin \"([^\"]*)\""));
    const QRegularExpressionMatch match = plugin.match(text);
    // The first name stays: after "xcb" is captured, a later message naming another plugin changes
    // nothing.
    if (match.hasMatch() && pluginName.isEmpty()) pluginName = match.captured(1);
    if (type == QtFatalMsg) {
        const std::string line =
            NoDisplayMessage(pluginName.toStdString(), Variable("DISPLAY"), Variable("WAYLAND_DISPLAY")) + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        // Returning from a fatal message would let Qt abort. This exit runs no destructors or exit
        // handlers and need not flush streams, hence the flush before it.
        std::_Exit(1);
    }
    held.push_back({type, context.category, context.file, context.function, context.line, text});
}

}  // namespace

std::string NoDisplayMessage(const std::string& plugin, const char* display, const char* waylandDisplay)
{
    const std::string start = texts::NoDisplay;
    if (plugin == "xcb") return start + (display ? texts::CannotOpenX + std::string(display) : texts::NoX);
    // Matches by prefix, so "wayland-egl" gets the Wayland text as well.
    if (plugin.rfind("wayland", 0) == 0)
        return start + (waylandDisplay ? texts::CannotOpenWayland + std::string(waylandDisplay) : texts::NoWayland);
    if (plugin.empty()) return start + texts::NoPlatform;
    return start + texts::PlatformFailed + plugin + texts::PlatformFailedEnd;
}

void WatchPlatformStart()
{
    held.clear();
    pluginName.clear();
    previousHandler = qInstallMessageHandler(HoldMessage);
}

void EndPlatformStartWatch()
{
    // Must come before the replay, or HoldMessage would queue the same messages again.
    qInstallMessageHandler(previousHandler);
    std::vector<THeldMessage> messages;
    messages.swap(held);
    for (const THeldMessage& message : messages) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        qt_message_output(message.type, context, message.text);
    }
}
