#pragma once

// How the chat views draw a line, read back from the view's document: the screens' tests check
// by this that the other game's lines never look like this program's notices.

#include "net/chat_log.h"
#include "net/chat_log_view.h"
#include "ui/colours.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QStringList>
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

// Each run of one look in the line, in order.
inline QList<Drawn> drawnParts(const QTextBlock& block)
{
    QList<Drawn> parts;
    for (auto part = block.begin(); !part.atEnd(); ++part) {
        const QTextCharFormat format = part.fragment().charFormat();
        parts.append({ part.fragment().text(), format.foreground().color(), format.fontWeight() >= QFont::Bold, true });
    }
    return parts;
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

// How a log entry must be drawn, run by run: a notice with the peer's part in it (its name) in the
// notice's look around the peer's, every other line in one look.
inline QList<Drawn> expectedParts(const ChatLine& line)
{
    if (line.origin != ChatOrigin::Peer && line.text.isEmpty())
        return {};
    if (line.peerLength == 0)
        return { expectedLook(line.origin, line.text) };
    const qsizetype end = line.peerFrom + line.peerLength;
    QList<Drawn> parts;
    if (line.peerFrom > 0)
        parts.append(expectedLook(line.origin, line.text.left(line.peerFrom)));
    parts.append({ line.text.mid(line.peerFrom, line.peerLength), colours::peer, false });
    if (end < line.text.size())
        parts.append(expectedLook(line.origin, line.text.mid(end)));
    return parts;
}

inline QString describe(const Drawn& line)
{
    return QStringLiteral("\"%1\" in %2%3%4")
        .arg(line.text, line.colour.name(), line.bold ? QStringLiteral(", bold") : QString(),
            line.oneLook ? QString() : QStringLiteral(", mixed"));
}

// Empty when line `at` of the view is drawn as `line` must be; otherwise how it is drawn.
inline QString misdrawn(const QPlainTextEdit& view, int at, const ChatLine& line)
{
    const QList<Drawn> parts = drawnParts(view.document()->findBlockByNumber(at));
    const QList<Drawn> wanted = expectedParts(line);
    bool same = parts.size() == wanted.size();
    for (qsizetype i = 0; same && i < parts.size(); ++i)
        same = sameLook(parts.at(i), wanted.at(i));
    if (same)
        return {};
    QStringList seen;
    for (const Drawn& part : parts)
        seen.append(describe(part));
    return QStringLiteral("line %1: %2").arg(at).arg(seen.join(QStringLiteral(" + ")));
}
