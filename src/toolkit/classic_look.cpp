/*
 * Builds the fixed palette and the shared Qt style that give controls the same look on every
 * desktop. Both are made on first use and then reused; the palette lasts as long as the process,
 * the style only as long as the application object.
 */
#include "toolkit/classic_look.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace tk {

const QPalette& ClassicPalette()
{
    static const QPalette palette = [] {
        const QColor face(kClassicFace), text(Qt::black), window(Qt::white), grey(109, 109, 109);
        QPalette p;
        // Every role starts as face grey, so one not named below cannot pick up a desktop colour.
        // Setting a role without a group sets it for active, inactive and disabled alike, so the
        // disabled colours must come last.
        for (int role = 0; role < QPalette::NColorRoles; ++role) p.setColor(QPalette::ColorRole(role), face);
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Base, window);
        p.setColor(QPalette::AlternateBase, QColor(246, 246, 246));
        p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
        p.setColor(QPalette::ToolTipText, text);
        p.setColor(QPalette::PlaceholderText, grey);
        p.setColor(QPalette::Text, text);
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::BrightText, window);
        p.setColor(QPalette::Light, window);
        p.setColor(QPalette::Midlight, QColor(227, 227, 227));
        p.setColor(QPalette::Mid, QColor(160, 160, 160));
        p.setColor(QPalette::Dark, QColor(160, 160, 160));
        p.setColor(QPalette::Shadow, QColor(105, 105, 105));
        p.setColor(QPalette::Highlight, QColor(0, 120, 215));
        p.setColor(QPalette::HighlightedText, window);
        p.setColor(QPalette::Link, QColor(0, 0, 255));
        p.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, role, grey);
        p.setColor(QPalette::Disabled, QPalette::Base, face);
        return p;
    }();
    return palette;
}

namespace {

// The style the edit box and the button are drawn in, the same on every desktop. It lives
// as long as the application that uses it.
QStyle* ClassicStyle()
{
    // The application owns the style and deletes it; the guarded pointer then turns null, and a
    // later application gets a new style instead of a dangling one.
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (style) style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

void TakeClassicStyle(QWidget* control)
{
    // setStyle does not take ownership, so many controls can share one style. If Fusion cannot be
    // created, the control keeps the style it has.
    if (QStyle* style = ClassicStyle()) control->setStyle(style);
}

}  // namespace tk
