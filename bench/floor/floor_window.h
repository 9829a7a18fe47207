#pragma once

// The floor's window: one window, four labels and a 50 ms timer that repaints one of them.
// It prints the game's start mark (KELVEX_DEV_MARKS) when it is first painted.

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace floor_program {

class MarkingLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (m_marked || !qEnvironmentVariableIsSet("KELVEX_DEV_MARKS"))
            return;
        m_marked = true;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "kelvex-mark start-screen %lld\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stderr);
    }

private:
    bool m_marked = false;
};

class FloorWindow : public QWidget {
public:
    FloorWindow()
    {
        setWindowTitle(QStringLiteral("floor"));
        auto* layout = new QVBoxLayout(this);
        auto* ticking = new QLabel(QStringLiteral("ticking"));
        layout->addWidget(ticking);
        layout->addWidget(new QLabel(QStringLiteral("second label")));
        layout->addWidget(new QLabel(QStringLiteral("third label")));
        // Painted last: its first paint means the whole window has been drawn.
        layout->addWidget(new MarkingLabel(QStringLiteral("fourth label")));
        connect(&m_timer, &QTimer::timeout, ticking, qOverload<>(&QWidget::update));
        m_timer.start(50);
    }

private:
    QTimer m_timer;
};

} // namespace floor_program
