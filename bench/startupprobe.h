#pragma once

// Shared by the start-up programs: marks the first frame, prints the time
// elapsed since the runner forked this process (BENCH_T0_NS, from
// CLOCK_MONOTONIC) and quits. The first frame is the event loop's next turn
// after the window's first expose: the expose itself comes before anything
// has been painted, and the widgets paint while it is being delivered.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

// The point the callgrind script stops counting at (--dump-before): kept out
// of line and with C linkage so that valgrind sees it under this name.
extern "C" __attribute__((noinline)) inline void bench_first_frame()
{
    __asm__ volatile("" ::: "memory");
}

class StartupProbe : public QObject {
public:
    explicit StartupProbe(QWidget *window)
        : m_window(window)
    {
        window->winId(); // create the native window so its expose events can be watched
        window->windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, &StartupProbe::firstFrame);
        }
        return false;
    }

private:
    void firstFrame()
    {
        bench_first_frame();
        if (const char *prefix = std::getenv("BENCH_SNAPSHOT"))
            snapshot(prefix);
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long nowNs = now.tv_sec * 1000000000LL + now.tv_nsec;
        const char *t0 = std::getenv("BENCH_T0_NS");
        const long long startNs = t0 ? std::atoll(t0) : nowNs;
        std::printf("%lld\n", nowNs - startNs);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    // What the first frame shows, to check that a change to the start-up left
    // it as it was: PREFIX.png, the window's pixels, and PREFIX.txt, every
    // widget's class, name, geometry, state, texts and accessible names.
    void snapshot(const char *prefix)
    {
        QWidget *window = m_window;
        window->grab().save(QString::fromLocal8Bit(prefix) + QStringLiteral(".png"));
        QFile out(QString::fromLocal8Bit(prefix) + QStringLiteral(".txt"));
        if (!out.open(QIODevice::WriteOnly))
            return;
        QTextStream text(&out);
        const QImage icon = window->windowIcon().pixmap(64).toImage();
        text << "icon " << qHashBits(icon.constBits(), size_t(icon.sizeInBytes())) << " title "
             << window->windowTitle() << '\n';
        for (QWidget *w : window->findChildren<QWidget *>()) {
            text << w->metaObject()->className() << ' ' << w->objectName() << ' '
                 << w->geometry().x() << ',' << w->geometry().y() << ' ' << w->width() << 'x'
                 << w->height() << " visible " << w->isVisible() << " enabled " << w->isEnabled()
                 << " focus " << w->hasFocus() << " name [" << w->accessibleName()
                 << "] description [" << w->accessibleDescription() << "] tip [" << w->toolTip()
                 << ']';
            for (const char *property : { "text", "currentText", "checked", "placeholderText" }) {
                const QVariant value = w->property(property);
                if (value.isValid())
                    text << ' ' << property << " [" << value.toString() << ']';
            }
            text << '\n';
        }
    }

    QWidget *m_window;
    bool m_seen = false;
};
