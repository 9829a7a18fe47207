/*
 * A tool window that draws FrmConnect's state: it builds the widgets, forwards clicks and Escape
 * to the model, and redraws everything on each changed(). m_model is a QPointer, so the handlers
 * do nothing once the model is gone.
 */
#pragma once

#include <QPointer>
#include <QWidget>

class ChatLogView;
class FrmConnect;
class Game;
class LabelButton;
class QLabel;
class QLineEdit;

// The lobby: the chat log, the chat input and the start button.
class FrmConnectScreen : public QWidget {
    Q_OBJECT

public:
    FrmConnectScreen(Game& game, FrmConnect& model, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void fitInternetLine();

    Game& m_game;
    QPointer<FrmConnect> m_model;
    ChatLogView* m_txtOutput;
    QLineEdit* m_txtSend;
    QLabel* m_lblRole;
    QLabel* m_lblAddresses;
    LabelButton* m_continue;
    LabelButton* m_cancel;
    LabelButton* m_back;
    QLabel* m_lblWaiting;
    QLabel* m_lblProof;
    QLabel* m_lblInternet;
    LabelButton* m_copyAddress;
};
