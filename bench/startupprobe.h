#pragma once

// Shared by the two start-up programs: when the window is first exposed, print
// the time elapsed since the runner forked this process (BENCH_T0_NS, from
// CLOCK_MONOTONIC) and quit.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

class StartupProbe : public QObject {
public:
    explicit StartupProbe(QWidget *window)
    {
        window->winId(); // create the native window so its expose events can be watched
        window->windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && !m_done) {
            m_done = true;
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const long long nowNs = now.tv_sec * 1000000000LL + now.tv_nsec;
            const char *t0 = std::getenv("BENCH_T0_NS");
            const long long startNs = t0 ? std::atoll(t0) : nowNs;
            std::printf("%lld\n", nowNs - startNs);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }

private:
    bool m_done = false;
};
