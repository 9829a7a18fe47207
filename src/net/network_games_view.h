#pragma once

#include <QWidget>

#include <functional>

class DiscoveryBrowser;
class QListWidget;

// "Games on your network": the games a search has found, one line each with the host's name and
// address. Picking one with the mouse or the arrow keys (or Enter) reports its row.
class NetworkGamesView : public QWidget {
    Q_OBJECT

public:
    using AddressOf = std::function<QString(qsizetype)>;

    NetworkGamesView(const DiscoveryBrowser& search, AddressOf addressOf, QWidget* parent = nullptr);

Q_SIGNALS:
    void picked(int row);

private:
    void refresh();

    const DiscoveryBrowser& m_search;
    AddressOf m_addressOf;
    QListWidget* m_list;
};
