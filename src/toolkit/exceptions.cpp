/*
 * Stores an exception's message as UTF-8 in the standard base class and decodes it again for
 * display.
 */
#include "toolkit/exceptions.h"

namespace tk {

Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()) {}

QString Exception::Message() const { return QString::fromUtf8(what()); }

QString ReportText(const std::exception& failure)
{
    QString text = QString::fromUtf8(failure.what());
    // An empty message becomes a lone full stop.
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

}  // namespace tk
