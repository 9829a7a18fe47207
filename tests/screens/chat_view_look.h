#pragma once

// How the chat views draw a line, read back from the view's document: the screens' tests check
// by this that the other game's lines never look like this program's notices.

#include "net/chat_log.h"
#include "net/chat_log_view.h"
#include "ui/colours.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

// How a line of a chat view is drawn: its text and the look of its characters, which must be one
// look for the whole line.
struct Drawn {
    QString text;
    QColor colour;
    bool bold = false;
    bool oneLook = true;
};

inline Drawn drawn(const QTextBlock& block)
{
    Drawn line { block.text(), {}, false, true };
    bool first = true;
    for (auto part = block.begin(); !part.atEnd(); ++part) {
        const QTextCharFormat format = part.fragment().charFormat();
        const QColor colour = format.foreground().color();
        const bool bold = format.fontWeight() >= QFont::Bold;
        if (!first && (colour != line.colour || bold != line.bold))
            line.oneLook = false;
        line.colour = colour;
        line.bold = bold;
        first = false;
    }
    return line;
}

// Line `at` of the view, counted from the top (the newest).
inline Drawn drawnLine(const QPlainTextEdit& view, int at) { return drawn(view.document()->findBlockByNumber(at)); }

// What a line of `origin` must look like in any chat view.
inline Drawn expectedLook(ChatOrigin origin, const QString& text)
{
    switch (origin) {
    case ChatOrigin::Notice:
        return { text, colours::normal, true };
    case ChatOrigin::Own:
        return { text, colours::normal, false };
    case ChatOrigin::Peer:
        return { ChatLogView::kPeerMarker + text, colours::peer, false };
    }
    return {};
}

inline bool sameLook(const Drawn& a, const Drawn& b)
{
    return a.text == b.text && a.colour == b.colour && a.bold == b.bold && a.oneLook == b.oneLook;
}

inline QString describe(const Drawn& line)
{
    return QStringLiteral("\"%1\" in %2%3%4")
        .arg(line.text, line.colour.name(), line.bold ? QStringLiteral(", bold") : QString(),
            line.oneLook ? QString() : QStringLiteral(", mixed"));
}
