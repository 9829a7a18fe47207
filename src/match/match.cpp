#include "match/match.h"

#include "cards/frm_cards.h"
#include "wager/frm_wager.h"

Match::Match(Game& game, QObject* parent)
    : QObject(parent)
    , m_game(game)
{
}

Match::~Match() = default;

FrmCards& Match::cards()
{
    if (!m_cards) {
        m_cards = std::make_unique<FrmCards>(m_game);
        m_cards->Form_Load();
    }
    return *m_cards;
}

FrmWager& Match::wager()
{
    if (!m_wager) {
        m_wager = std::make_unique<FrmWager>(m_game);
        m_wager->Form_Load();
    }
    return *m_wager;
}
