/*
 * Turns a style command into a look for the whole application: a Qt style plus a palette. Apply
 * passes over ids that are no style commands, works out which id supplies the colours, then sets
 * the style and after it the palette. ColorsOf holds the base colours of an id and PaletteOf
 * spreads them over the palette's roles. The one thing remembered between calls is the Office 2007
 * scheme.
 */
#include "VisualStyles.h"

#include "common/CommandIds.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

struct Colors {
    const char* window;
    const char* button;
    const char* highlight;
    bool dark = false;
};

Colors ColorsOf(int id)
{
    switch (id) {
    case Cmd::StyleOfficeXp:
        return {"#f6f6f4", "#eeede5", "#b6bdd2"};
    case Cmd::StyleWinXp:
        return {"#ece9d8", "#f4f3ee", "#316ac5"};
    case Cmd::StyleOffice2003:
        return {"#d6e5f9", "#c3daf9", "#ffc06d"};
    case Cmd::StyleVs2005:
        return {"#ecebe5", "#f5f4ef", "#c1d2ee"};
    case Cmd::StyleVs2008:
        return {"#e9ecf2", "#f0f2f6", "#9ebae0"};
    case Cmd::StyleOffice2007Blue:
        return {"#c4d8f0", "#dae7f7", "#ffd86b"};
    case Cmd::StyleOffice2007Black:
        return {"#535353", "#6a6a6a", "#ffc34d", true};
    case Cmd::StyleOffice2007Silver:
        return {"#dfe3e9", "#eef0f3", "#ffd86b"};
    case Cmd::StyleOffice2007Aqua:
        return {"#d1dfe5", "#e2ecf0", "#ffd86b"};
    // Also catches ids without a row of their own, so PaletteOf gets valid colours for whatever id
    // it is given.
    case Cmd::StyleWindows7:
    default:
        return {"#f0f0f0", "#f7f7f7", "#3399ff"};
    }
}

QPalette PaletteOf(int id)
{
    const Colors colors = ColorsOf(id);
    QPalette palette;
    const QColor window(colors.window);
    const QColor button(colors.button);
    const QColor text = colors.dark ? QColor(Qt::white) : QColor(Qt::black);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, colors.dark ? QColor(Qt::white) : QColor(Qt::black));
    palette.setColor(QPalette::Base, colors.dark ? QColor("#3c3c3c") : QColor(Qt::white));
    palette.setColor(QPalette::AlternateBase, window.lighter(110));
    palette.setColor(QPalette::Highlight, QColor(colors.highlight));
    palette.setColor(QPalette::HighlightedText, colors.dark ? QColor(Qt::black) : QColor(Qt::white));
    const QColor disabled = colors.dark ? QColor("#9a9a9a") : QColor("#8a8a8a");
    // setColor without a group fills the active, inactive and disabled groups alike, so the
    // disabled text colour has to come after the plain calls, which would overwrite it.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::ToolTipBase, QColor("#ffffe1"));
    palette.setColor(QPalette::ToolTipText, QColor(Qt::black));
    return palette;
}

} // namespace

QString VisualStyles::StyleName(int id)
{
    return id == Cmd::StyleWin2000 ? QStringLiteral("Windows") : QStringLiteral("Fusion");
}

void VisualStyles::Apply(int id)
{
    if (!Cmd::IsStyle(id))
        return;
    if (id >= Cmd::StyleOffice2007Blue && id <= Cmd::StyleOffice2007Aqua)
        m_office2007Scheme = id;
    // With the initial 215, command 212 takes the colours of 215; once 217 was applied, 212 takes
    // those of 217.
    const int colourId = id >= Cmd::StyleOffice2007First && id <= Cmd::StyleOffice2007Last ? m_office2007Scheme : id;

    // create() gives null for a style Qt does not have; the current one then stays and just the
    // palette changes. The style goes first because standardPalette() below is read from the style
    // in force.
    if (QStyle* style = QStyleFactory::create(StyleName(id)))
        QApplication::setStyle(style);
    // The basic style keeps the style's own colours.
    QApplication::setPalette(id == Cmd::StyleWin2000 ? QApplication::style()->standardPalette() : PaletteOf(colourId));
}
