#include "net/network_games_view.h"

#include "net/discovery_browser.h"
#include "ui/colours.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

NetworkGamesView::NetworkGamesView(const DiscoveryBrowser& search, AddressOf addressOf, QWidget* parent)
    : QWidget(parent)
    , m_search(search)
    , m_addressOf(std::move(addressOf))
    , m_list(new QListWidget(this))
{
    auto* caption = new QLabel(QStringLiteral("Games on your network"), this);
    caption->setFont(colours::gameFont(10, true));
    m_list->setFont(colours::textFont());
    m_list->setObjectName(QStringLiteral("lstGames"));
    m_list->setWordWrap(true); // the line that says nothing was found is longer than the list is wide
    m_list->setStyleSheet(QStringLiteral("QListWidget { %1 }").arg(colours::outline()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(caption);
    layout->addWidget(m_list);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_search.games().size())
            Q_EMIT picked(row);
    });
    connect(m_list, &QListWidget::itemActivated, this,
        [this](QListWidgetItem* item) { Q_EMIT picked(m_list->row(item)); });
    connect(&search, &DiscoveryBrowser::gamesChanged, this, &NetworkGamesView::refresh);
    refresh();
}

void NetworkGamesView::refresh()
{
    // A game that moves in the list stays picked; a new answer never picks one by itself.
    const QString current = m_list->currentItem() ? m_list->currentItem()->data(Qt::UserRole).toString() : QString();
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    const auto& games = m_search.games();
    for (qsizetype i = 0; i < games.size(); ++i) {
        const QString address = m_addressOf(i);
        const QString where = games[i].thisComputer ? QStringLiteral("this computer") : address;
        // The address comes first and is always the answer's source; the name, whatever it looks
        // like, is quoted after it.
        auto* item = new QListWidgetItem(QStringLiteral("%1  —  “%2”").arg(where, games[i].name), m_list);
        item->setData(Qt::UserRole, address);
        if (!current.isEmpty() && address == current)
            m_list->setCurrentItem(item);
    }
    if (games.isEmpty()) {
        auto* status = new QListWidgetItem(m_search.nothingFound() ? kNothingFound : kSearching, m_list);
        status->setFlags(Qt::NoItemFlags);
    }
}
