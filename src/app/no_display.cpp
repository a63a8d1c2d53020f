/*
 * A message handler gathers Qt's messages in one list and notes the platform plugin they name. A
 * fatal message turns that name and the display variables into a line on the standard error and
 * ends the process; otherwise the list is replayed through the handler that was there before. The
 * two watch functions share this state and belong in a pair around the making of the application
 * object.
 */
#include "app/no_display.h"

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
    // The first name quoted stays, even if a later message names another plugin.
    if (match.hasMatch() && pluginName.isEmpty()) pluginName = match.captured(1);
    if (type == QtFatalMsg) {
        const std::string line =
            NoDisplayMessage(pluginName.toStdString(), Variable("DISPLAY"), Variable("WAYLAND_DISPLAY")) + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        // Ends at once, without exit handlers or destructors; returning would let Qt abort. The
        // line is flushed by hand beforehand for the same reason.
        std::_Exit(1);
    }
    held.push_back({type, context.category, context.file, context.function, context.line, text});
}

}  // namespace

std::string NoDisplayMessage(const std::string& plugin, const char* display, const char* waylandDisplay)
{
    const std::string start = "jogak: cannot show the game: ";
    if (plugin == "xcb")
        return start +
               (display ? "cannot open the X display " + std::string(display) : "no X display (DISPLAY is not set)");
    // Matches by prefix, so "wayland-egl" counts as well.
    if (plugin.rfind("wayland", 0) == 0)
        return start + (waylandDisplay ? "cannot open the Wayland display " + std::string(waylandDisplay)
                                       : "cannot open a Wayland display (WAYLAND_DISPLAY is not set)");
    if (plugin.empty()) return start + "no windowing platform could be started";
    return start + "the windowing platform \"" + plugin + "\" cannot be started";
}

void WatchPlatformStart()
{
    held.clear();
    pluginName.clear();
    previousHandler = qInstallMessageHandler(HoldMessage);
}

void EndPlatformStartWatch()
{
    // The earlier handler goes back first; otherwise the replay below would land in HoldMessage
    // and be held again.
    qInstallMessageHandler(previousHandler);
    std::vector<THeldMessage> messages;
    messages.swap(held);
    for (const THeldMessage& message : messages) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        qt_message_output(message.type, context, message.text);
    }
}
