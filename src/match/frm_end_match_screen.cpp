/*
 * Draws an FrmEndMatch on a ResultScreen and redraws on each changed(). The deciding set's result
 * and reason form a taller heading above the match result, the "ok" button and the summary, and a
 * press goes to the model's ok.
 */
#include "match/frm_end_match_screen.h"

#include "match/frm_end_match.h"

namespace {
// Room for the deciding set's result above the match's and the summary under it.
constexpr int kTallHeight = 260;
}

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
    // Once the model is deleted, the QPointer is null and nothing is drawn.
    if (!m_model)
        return;
    presentHeading(m_model->lblSet(), m_model->lblReason(), kTallHeight);
    // The caption is never shown without its button here, and the summary lines are joined with
    // newlines into one text.
    present(m_model->lblEnd(), m_model->lblContinue(), m_model->continueVisible(), false,
        m_model->summary().join(QLatin1Char('\n')));
}

void FrmEndMatchScreen::pressed()
{
    if (m_model)
        m_model->cmdcontinue_Click();
}
