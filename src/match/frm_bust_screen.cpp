/*
 * Draws an FrmBust on a ResultScreen that shows a strip of peer notices. It redraws on each
 * changed() and passes the button press to the model's continue.
 */
#include "match/frm_bust_screen.h"

#include "match/frm_bust.h"
#include "ui/peer_notice_strip.h"

FrmBustScreen::FrmBustScreen(Game& game, FrmBust& model, QWidget* parent)
    : ResultScreen(FrmBust::kContinue, parent)
    , m_model(&model)
{
    setWindowTitle(FrmBust::kCaption);
    // The peer's continue is awaited here.
    addStrip(new PeerNoticeStrip(game, this));
    connect(&model, &FrmBust::changed, this, &FrmBustScreen::refresh);
    refresh();
}

void FrmBustScreen::refresh()
{
    // The QPointer is null once the model is deleted, so a late refresh or press does nothing.
    if (m_model)
        present(m_model->lblBust(), m_model->lblContinue(), m_model->continueVisible(), m_model->lblContinueVisible(),
            m_model->lblReason());
}

void FrmBustScreen::pressed()
{
    if (m_model)
        m_model->cmdcontinue_Click();
}
