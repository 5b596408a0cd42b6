#pragma once

// Shared by the start-up programs: marks the first frame, prints the time
// elapsed since the runner forked this process (BENCH_T0_NS, from
// CLOCK_MONOTONIC) and quits. The first frame is the event loop's next turn
// after the window's first expose: the expose itself comes before anything
// has been painted, and the widgets paint while it is being delivered.
#include <QCoreApplication>
#include <QEvent>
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
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long nowNs = now.tv_sec * 1000000000LL + now.tv_nsec;
        const char *t0 = std::getenv("BENCH_T0_NS");
        const long long startNs = t0 ? std::atoll(t0) : nowNs;
        std::printf("%lld\n", nowNs - startNs);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool m_seen = false;
};
