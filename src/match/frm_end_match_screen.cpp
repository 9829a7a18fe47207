#include "match/frm_end_match_screen.h"

#include "match/frm_end_match.h"

FrmEndMatchScreen::FrmEndMatchScreen(FrmEndMatch& model, QWidget* parent)
    : ResultScreen(FrmEndMatch::kOk, parent)
    , m_model(&model)
{
    setWindowTitle(FrmEndMatch::kCaption);
    connect(&model, &FrmEndMatch::changed, this, &FrmEndMatchScreen::refresh);
    refresh();
}

void FrmEndMatchScreen::refresh()
{
    if (m_model)
        present(m_model->lblEnd(), m_model->lblContinue(), m_model->continueVisible(), false);
}

void FrmEndMatchScreen::pressed()
{
    if (m_model)
        m_model->cmdcontinue_Click();
}
