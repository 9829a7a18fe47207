#pragma once

#include <QWidget>

#include <functional>

class DiscoveryBrowser;
class QListWidget;

// "Games on your network": the games a search has found, one line each with the host's name and
// address ("this computer" for a game hosted here). Picking one with the mouse or the arrow keys
// (or Enter) reports its row. While the list is empty it says the search goes on, and once the
// search has waited long enough, that nothing was found and what to do instead.
class NetworkGamesView : public QWidget {
    Q_OBJECT

public:
    using AddressOf = std::function<QString(qsizetype)>;
    static inline const QString kSearching = QStringLiteral("Searching . . .");
    static inline const QString kNothingFound
        = QStringLiteral("No games found. Ask the host for the address shown in their lobby and type it above.");

    NetworkGamesView(const DiscoveryBrowser& search, AddressOf addressOf, QWidget* parent = nullptr);

Q_SIGNALS:
    void picked(int row);

private:
    void refresh();

    const DiscoveryBrowser& m_search;
    AddressOf m_addressOf;
    QListWidget* m_list;
};
