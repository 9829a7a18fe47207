// The floor the benchmark compares the game with: a bare Qt Widgets program with one
// window, four labels and a 50 ms timer that repaints one of them. It prints the same
// start mark as the game (KELVEX_DEV_MARKS) when its window is first painted.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    auto* layout = new QVBoxLayout(&window);
    auto* ticking = new QLabel(QStringLiteral("ticking"));
    layout->addWidget(ticking);
    layout->addWidget(new QLabel(QStringLiteral("second label")));
    layout->addWidget(new QLabel(QStringLiteral("third label")));
    // Painted last: its first paint means the whole window has been drawn.
    layout->addWidget(new MarkingLabel(QStringLiteral("fourth label")));

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, ticking, qOverload<>(&QWidget::update));
    timer.start(50);

    window.show();
    return QApplication::exec();
}
